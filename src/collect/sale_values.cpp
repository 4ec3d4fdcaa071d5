/*
 * Reads the sales-attribute values from the item page with one of two regex forms (mall or normal)
 * and sorts each pid:vid into the record's strings. For each value the category lookup is asked
 * whether it lists the vid under the shown text. If it does not, the lookup is asked again whether
 * it lists the vid at all, which picks propAlias or input_custom_cpv. Long aliases are measured in
 * GBK bytes after every ASCII character is widened to full width, so each character counts as two
 * bytes.
 */
#include "collect/sale_values.h"

#include "text/encoding.h"
#include "text/gbk_text.h"
#include "text/markers.h"
#include "text/regex.h"

namespace fenwright::collect {
namespace {

constexpr const char* kMallValues = R"re(<li data-value="(.*?)"(.*?)[ae][=n][>"](.*?)[<|"])re";
constexpr const char* kNormalValues = R"re(<li data-value="(.*?)(".*?|".*?\s.*?<a.*?\s.*?)<span>(.*?)</span>)re";
// Byte budget of an alias in GBK. With every character widened to two bytes, this leaves 8
// characters.
constexpr std::size_t kAliasBytes = 16;

// Maps the space to U+3000 and printable ASCII 0x21–0x7E into the full-width block by adding
// 0xFEE0; for example, 'A' (0x41) becomes U+FF21.
std::u16string toFullWidth(std::u16string text) {
    for (char16_t& c : text) {
        if (c == u' ') {
            c = u'\u3000';
        } else if (c >= 0x21 && c <= 0x7E) {
            c = static_cast<char16_t>(c + 0xFEE0);
        }
    }
    return text;
}

// Reverses toFullWidth, but full-width characters that were already in the original text also come
// back as half-width.
std::u16string toHalfWidth(std::u16string text) {
    for (char16_t& c : text) {
        if (c == u'\u3000') {
            c = u' ';
        } else if (c >= 0xFF01 && c <= 0xFF5E) {
            c = static_cast<char16_t>(c - 0xFEE0);
        }
    }
    return text;
}

// Turns the HTML entities of the shown text back into characters; the quotation entity becomes two
// apostrophes, not a double quote.
std::string shownAlias(const std::string& shown) {
    std::string alias = text::replaceAll(shown, "&quot;", "''");
    alias = text::replaceAll(alias, "&lt;", "<");
    alias = text::replaceAll(alias, "&gt;", ">");
    return text::replaceAll(alias, "&rarr;", "→");
}

} // namespace

std::string cutAliasTo16Bytes(std::string_view text) {
    const std::string wide = text::fromWide(toFullWidth(text::toWide(text, text::kCodePageGbk)), text::kCodePageGbk);
    std::size_t end = 0;
    // Stops before any character that would pass 16 bytes, so a two-byte character is never split.
    // For example, 9 widened characters take 18 bytes and only the first 8 stay.
    while (end < wide.size() && end + text::gbkCharLength(wide, end) <= kAliasBytes) {
        end += text::gbkCharLength(wide, end);
    }
    return text::fromWide(toHalfWidth(text::toWide(wide.substr(0, end), text::kCodePageGbk)), text::kCodePageGbk);
}

void readSaleValues(ItemWork& record, const CategoryLookup& lookup, bool cutLongAliases) {
    text::RegexSearch search;
    search.search(record.isMall ? kMallValues : kNormalValues, record.pageText);
    // Matches are numbered from 1. Group 1 holds pid:vid and group 3 holds the shown text.
    for (int i = 1; i <= search.matchCount(); ++i) {
        const std::string pidVid = search.subMatch(i, 1);
        const std::string shown = search.subMatch(i, 3);
        const std::string pid = text::textBefore(pidVid, ":");
        const std::string vid = text::textAfterLast(pidVid, ":");
        const std::string valueTail =
            R"re((.[^"]*?)","sort_order":\d*?,"status":".[^"]*?","vid":)re" + CategoryLookup::literal(vid) + "}";
        // A value is standard when the category lists this vid under this pid with name_alias
        // equal to the shown text. Such a value is recorded only in salePidVids.
        const bool standard =
            !lookup.find("name_alias\":\"" + shown + "\",\"pid\":" + pid + ",\"prop_name\":\"", valueTail).empty();
        if (!standard) {
            std::string alias = shownAlias(shown);
            if (alias.size() > kAliasBytes && cutLongAliases) {
                alias = cutAliasTo16Bytes(alias);
            }
            // If the category lists the vid under another text, the value becomes an alias. If it
            // does not list the vid at all, the value becomes a custom value.
            const bool listed = !lookup.find("pid\":" + pid + ",\"prop_name\":\"", valueTail).empty();
            (listed ? record.propAlias : record.input_custom_cpv) += pidVid + ":" + alias + ";";
        }
        record.salePidVids += pidVid + ";";
    }
}

} // namespace fenwright::collect
