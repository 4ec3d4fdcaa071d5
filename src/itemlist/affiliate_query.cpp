/*
 * Turns a pasted affiliate search address into a query string and builds per-page search addresses
 * from it. The pasted page size and page number are stripped, because the page address appends its
 * own. Search words that are not yet encoded are converted from GBK to UTF-8 and percent-encoded.
 */
#include "itemlist/affiliate_query.h"

#include "text/encoding.h"
#include "text/gbk_text.h"
#include "text/markers.h"

namespace fenwright::itemlist {

namespace {
bool keptAsIs(unsigned char byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           byte == ',' || byte == '-' || byte == '.' || byte == '/';
}
// The value of "q=": up to the next "&", or to the end when q is the last parameter.
std::string searchWords(std::string_view query) {
    const std::size_t at = text::findText(query, "q=", 0, true);
    if (at == text::kNotFound) {
        return {};
    }
    const std::string_view rest = query.substr(at + 2);
    return std::string(rest.substr(0, text::findText(rest, "&")));
}

} // namespace

std::string urlEncodeUtf8(std::string_view gbkText) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string result;
    for (char c : text::gbkToUtf8(gbkText)) {
        const auto byte = static_cast<unsigned char>(c);
        if (keptAsIs(byte)) {
            result += c;
        } else {
            // Always two hex digits: "%A" for a line feed would swallow the next character as a digit.
            result += '%';
            // Writes the high nibble, then the low one; for example, byte 0xE4 becomes %E4.
            result += kHex[byte >> 4];
            result += kHex[byte & 0x0F];
        }
    }
    return result;
}

std::string affiliateQuery(std::string_view pastedAddress) {
    std::string query = text::replaceAll(text::trimBlanks(pastedAddress), "&perPageSize=40", "");
    // For "a&toPage=3&b", toPage is "3", and the text "toPage=3&" is removed next.
    const std::string toPage = text::textBetween(query, "toPage=", "&");
    query = text::replaceAll(query, "toPage=" + toPage + "&", "");
    // Any % is taken to mean the words are already encoded, which keeps them from being encoded
    // twice.
    if (query.find('%') == std::string::npos) {
        const std::string words = searchWords(query);
        if (!words.empty()) {
            // Replaces every occurrence of the words in the query, not only the q= value.
            query = text::replaceAll(query, words, urlEncodeUtf8(words));
        }
    }
    return query;
}

std::string affiliatePageAddress(std::string_view affiliateHost, std::string_view query, int page) {
    // Keeps the part after the last "index.htm" and appends page size 40 and the page number.
    return std::string(affiliateHost) + "/items/search.json" + text::textAfterLast(query, "index.htm") +
           "&perPageSize=40&toPage=" + std::to_string(page);
}

} // namespace fenwright::itemlist
