/*
 * Shapes an item's sales and property strings at the end of collection. assembleProperties builds
 * cateProps and applies the drop options. sellerValuesToStandard optionally swaps seller-defined
 * value ids for standard ones taken from the category data. replaceEverywhere keeps cateProps,
 * skuProps, the picture entries and either the aliases or the seller values in step, so one
 * pid:vid pair is renamed in all of them at once.
 */
#include "collect/property_assembly.h"

#include "media/picture_entries.h"
#include "text/gbk_text.h"
#include "text/regex.h"

namespace fenwright::collect {
namespace {

constexpr const char* kColourPid = "1627207:";
constexpr const char* kRetiredColourPids[] = {"1627975:", "1626984:"};

// inSellerValues picks input_custom_cpv or propAlias. The other three strings are rewritten in
// both cases.
void replaceEverywhere(ItemWork& record, const std::string& from, const std::string& to, bool inSellerValues) {
    if (inSellerValues) {
        record.input_custom_cpv = text::replaceAll(record.input_custom_cpv, from, to);
    } else {
        record.propAlias = text::replaceAll(record.propAlias, from, to);
    }
    record.cateProps = text::replaceAll(record.cateProps, from, to);
    record.skuProps = text::replaceAll(record.skuProps, from, to);
    record.picture = media::rewritePropertyKey(record.picture, from, to);
}

bool inUse(const ItemWork& record, const std::string& pair) {
    return text::containsText(record.cateProps, pair) || text::containsText(record.input_custom_cpv, pair) ||
           text::containsText(record.propAlias, pair);
}

} // namespace

void assembleProperties(ItemWork& record, const AssemblyOptions& options) {
    // cateProps is overwritten, with the sales pairs before the converted properties.
    record.cateProps = record.salePidVids + record.propsText;
    record.propAlias = text::replaceAll(record.propAlias, "&mdash;", "—");
    if (options.dropSaleProperties) {
        record.skuProps.clear();
        record.propAlias.clear();
        record.input_custom_cpv.clear();
    }
    if (options.dropAliases) {
        record.propAlias.clear();
    }
}

void sellerValuesToStandard(ItemWork& record, const CategoryLookup& lookup) {
    for (const char* retired : kRetiredColourPids) {
        if (text::containsText(record.propAlias, retired)) {
            replaceEverywhere(record, retired, kColourPid, false);
        }
    }
    if (!record.input_custom_cpv.empty()) {
        text::RegexSearch search;
        // Each match gives group 1, the pid digits, and group 2, the value id with its leading
        // colon.
        search.search(R"re((\d*?)(:\d*?):)re", record.input_custom_cpv);
        for (int i = 1; i <= search.matchCount(); ++i) {
            const std::string pid = search.subMatch(i, 1);
            const std::string oldVid = search.subMatch(i, 2);
            for (const text::PatternMatch& standard :
                 lookup.find("pid\":" + pid + ",\"prop_name\":\"",
                             R"re(.*?","sort_order":.*?,"status":".*?","vid"(:\d*?)})re")) {
                // Takes the first standard vid whose pair the item does not already hold. The
                // break limits each seller value to one replacement, and when all are in use the
                // value is left alone.
                if (!inUse(record, pid + standard[1])) {
                    replaceEverywhere(record, pid + oldVid, pid + standard[1], true);
                    break;
                }
            }
        }
    }
    // The seller values move into the aliases and are cleared, so a second call finds none to
    // convert.
    record.propAlias += record.input_custom_cpv;
    record.input_custom_cpv.clear();
}

} // namespace fenwright::collect
