// Figures for the property conversion of one item against a 2 MB category document: 40 item properties and 10
// sales values, with the document's index built once and reused by every item of the category.
#include "collect/category_lookup.h"
#include "collect/item_work.h"
#include "collect/property_ids.h"
#include "collect/sale_values.h"
#include "marketsim/category_document.h"
#include "marketsim/showcase.h"
#include "text/encoding.h"
#include "text/regex.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace fenwright;

// Runs the work `runs` times and returns the mean milliseconds per run.
template <class Work>
double millisecondsPerRun(int runs, Work work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        work();
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / runs;
}

// Looks for the showcase category whose cid is kLargeCategory and returns its document converted
// to GBK; empty when no category matches.
std::string largeDocument() {
    for (const auto& model : marketsim::showcaseCategories()) {
        if (model.cid == marketsim::kLargeCategory) {
            return text::utf8ToGbk(marketsim::categoryDocumentJson(model));
        }
    }
    return {};
}

// 40 properties: standard values early and late in the document, a property under two parents, free text.
collect::ItemWork itemOf40PropertiesAnd10SalesValues() {
    collect::ItemWork record;
    record.propsText = "品牌:森语;材质:棉;款式:长袖;型号:X1;图案:纯色;";
    // 35 extra properties with ids 50 to 1750 in steps of 50, after the five named ones, for 40 in
    // all; i = 12 adds "附加属性600:附加值600_2;".
    for (int i = 1; i <= 35; ++i) {
        const int property = i * 50;
        record.propsText += "附加属性" + std::to_string(property) + ":附加值" + std::to_string(property) + "_" +
                            std::to_string(i % 10) + ";";
    }
    const char* shown[] = {"红色", "黑色", "白色", "军绿色", "酒红", "S", "M", "L", "XL", "XXL"};
    const char* pidVid[] = {"1627207:28326", "1627207:28341", "1627207:28320", "1627207:3232483", "1627207:999",
                            "20509:28314",   "20509:28315",   "20509:28316",   "20509:998",       "20509:997"};
    // Each list item pairs a "pid:vid" value with its shown text, index by index, as the sales
    // markup on the page.
    for (int i = 0; i < 10; ++i) {
        record.pageText +=
            std::string("<li data-value=\"") + pidVid[i] + "\"><a href=\"#\"><span>" + shown[i] + "</span></a></li>";
    }
    return record;
}

} // namespace

int main() {
    const std::string document = largeDocument();
    std::printf("category document: %zu bytes GBK\n", document.size());
    collect::CategoryIndexCache cache;
    std::shared_ptr<const text::PatternIndex> index;
    std::printf("index build, once per document: %8.2f ms\n",
                millisecondsPerRun(1, [&] { index = cache.indexOf(document); }));
    const collect::CategoryLookup lookup(index);
    const collect::ItemWork item = itemOf40PropertiesAnd10SalesValues();
    collect::ItemWork converted;
    const double perItem = millisecondsPerRun(20, [&] {
        // Reset from the unconverted item on every run, so each of the 20 runs converts the same
        // input.
        converted = item;
        // The sales values ask the cache for the document's index on every run, so the per-item
        // figure includes that cache lookup.
        collect::readSaleValues(converted, collect::CategoryLookup(cache.indexOf(document)), false);
        // The property conversion reuses the lookup made once, over the index kept above.
        collect::convertPropertiesToIds(converted, lookup, collect::randomFreeTextPid);
    });
    std::printf("properties of one item (40 properties, 10 sales values): %8.2f ms\n", perItem);
    // Sizes come from the last run's result.
    std::printf("  %zu bytes of converted properties, %zu of sales pairs\n", converted.propsText.size(),
                converted.salePidVids.size());
    // A search over the raw document with no index, to show the size of the gap.
    std::printf("one plain pattern search over the document, for scale: %8.2f ms\n", millisecondsPerRun(3, [&] {
                    text::RegexSearch search;
                    search.search(R"re(name_alias":"棉","pid":(\d*?),"prop_name":"材质")re", document);
                }));
    return 0;
}
