/*
 * Fills and tidies propsText, the name:value; entries of the item's properties.
 * readMobileProperties appends one entry per value piece from the mobile detail props list.
 * applyCarCascade swaps the car entries for ones read from the page's cascade data. The other two
 * functions rewrite propsText in place. Each works only on propsText and the two texts already on
 * the record.
 */
#include "collect/item_properties.h"

#include "text/gbk_text.h"
#include "text/markers.h"
#include "text/regex.h"

#include <algorithm>

namespace fenwright::collect {
namespace {

constexpr const char* kPropertyPair = R"re(\{"name":"(.*?)","value":"(.*?)"\})re";
constexpr int kMaxCascadeLevels = 10000;

// Where the car entries end: after the ";" that closes the last "年款:" entry.
std::size_t carEntriesEnd(const std::string& props, std::size_t lastYear) {
    // With no ";" after the last year entry, everything up to the end is treated as car entries.
    const std::size_t close = props.find(';', lastYear);
    return close == std::string::npos ? props.size() : close + 1;
}

std::string cascadeEntries(const std::string& cascade) {
    std::string entries;
    // Level n matches the keys "n-1" and "n-1_…", one top-level branch at a time; the loop stops
    // at the first branch with no match, or after kMaxCascadeLevels branches.
    for (int level = 1; level <= kMaxCascadeLevels; ++level) {
        const std::string key = std::to_string(level - 1);
        text::RegexSearch search;
        search.search("\"(" + key + "|" + key + R"re(_[0123456789_]*?)":.*?}],"name":"([^"]*?)"})re", cascade);
        if (search.matchCount() == 0) {
            break;
        }
        for (int i = 1; i <= search.matchCount(); ++i) {
            const std::string path = search.subMatch(i, 1);
            const std::string name = search.subMatch(i, 2);
            // The underscore count gives the depth: "0" is a brand, "0_2" a series, "0_2_1" a
            // year; deeper paths are dropped.
            switch (std::count(path.begin(), path.end(), '_')) {
            case 0:
                entries += "汽车品牌:" + name + ";";
                break;
            case 1:
                entries += "车系:" + name + ";";
                break;
            case 2:
                entries += "年款:" + name + ";";
                break;
            default:
                break;
            }
        }
    }
    return entries;
}

} // namespace

void readMobileProperties(ItemWork& record) {
    // The props list is the mobile text between its two markers; the same text with no marker
    // gives no entries.
    const std::string props =
        text::replaceAll(text::textBetween(record.mobileDetailText, "#引号props#引号:", ",#引号descInfo"), ";", "//");
    text::RegexSearch search;
    search.search(kPropertyPair, props);
    for (int i = 1; i <= search.matchCount(); ++i) {
        const std::string name = search.subMatch(i, 1);
        // Doubled commas are shielded before the split: the value "a,,b,c" becomes "aAbCd,b,c",
        // giving the entries "a,", "b" and "c".
        const std::string value = text::replaceAll(search.subMatch(i, 2), ",,", "AbCd,");
        for (const std::string& piece : text::splitText(value, ",")) {
            record.propsText += name + ":" + text::replaceAll(piece, "AbCd", ",") + ";";
        }
    }
}

void applyCarCascade(ItemWork& record) {
    std::string& props = record.propsText;
    const std::size_t brand = text::findText(props, "汽车品牌");
    const std::size_t lastYear = text::findLastText(props, "年款:");
    // All three names must be present, and the brand name must be found, or nothing changes.
    if (brand == text::kNotFound || !text::containsText(props, "车系") || !text::containsText(props, "年款")) {
        return;
    }
    // The erase runs only when the last year entry lies after the first brand name; otherwise the
    // old entries stay and the cascade is still appended.
    if (lastYear != text::kNotFound && lastYear > brand) {
        props.erase(brand, carEntriesEnd(props, lastYear) - brand);
    }
    // The cascade entries always go at the end of propsText.
    props += cascadeEntries(text::textBetween(record.pageText, "config.cascadeData = ", ";"));
}

void unescapePropertyQuotes(ItemWork& record) {
    record.propsText = text::replaceAll(record.propsText, "\\\"", "\"");
}

void brandToOther(ItemWork& record) {
    const std::string brand = text::textBetween(record.propsText, "品牌:", ";");
    // The value is that of the first "品牌:" found, and every entry identical to it is rewritten.
    record.propsText = text::replaceAll(record.propsText, "品牌:" + brand + ";", "品牌:other/其他;");
}

} // namespace fenwright::collect
