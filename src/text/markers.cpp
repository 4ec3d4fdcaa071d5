/*
 * Cuts pieces out of GBK page text between, before or after marker strings, using the GBK-aware
 * searches of gbk_text for single pieces and the regex wrapper for all pieces at once. A marker or
 * piece that is not found gives empty text, and removeBlankLines drops empty and blank-only lines.
 */
#include "text/markers.h"

#include "text/regex.h"

namespace fenwright::text {
namespace {

constexpr std::string_view kQuoteMarker = "#引号";
constexpr std::string_view kLineBreak = "\r\n";

std::string withQuotes(std::string_view marker) {
    return replaceAll(marker, kQuoteMarker, "\"");
}

// Marker text for a pattern: only ?, * and + lose their pattern meaning.
std::string escapeRepeats(std::string_view marker) {
    std::string escaped;
    for (std::size_t i = 0; i < marker.size(); i += gbkCharLength(marker, i)) {
        // Only a single-byte ?, * or + gets a backslash; other pattern characters such as ".", "("
        // or "[" keep their meaning. A lead byte never equals these, so double-byte characters are
        // copied whole.
        if (marker[i] == '?' || marker[i] == '*' || marker[i] == '+') {
            escaped += '\\';
        }
        escaped.append(marker.substr(i, gbkCharLength(marker, i)));
    }
    return escaped;
}

} // namespace

std::string textBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                        bool caseSensitive) {
    // Both markers have "#引号" replaced by a double quote before searching.
    const std::string start = withQuotes(startMarker);
    const std::string end = withQuotes(endMarker);
    const std::size_t startAt = findText(text, start, 0, !caseSensitive);
    if (startAt == kNotFound) {
        return {};
    }
    const std::size_t valueAt = startAt + start.size();
    // The end marker is searched only after the start marker: in "a[b]c", "[" and "]" give "b"; a
    // missing end marker gives empty text even when the start was found.
    const std::size_t endAt = findText(text, end, valueAt, !caseSensitive);
    return endAt == kNotFound ? std::string() : std::string(text.substr(valueAt, endAt - valueAt));
}

std::string textBefore(std::string_view text, std::string_view marker) {
    const std::size_t at = findText(text, marker);
    return at == kNotFound ? std::string() : std::string(text.substr(0, at));
}

std::string sliceBetween(std::string_view text, std::string_view leftMarker, std::string_view rightMarker) {
    // An empty left marker takes the text before the right one; with both empty, the empty right
    // marker is found at 0 and the result is empty.
    if (leftMarker.empty()) {
        return textBefore(text, rightMarker);
    }
    const std::size_t leftAt = findText(text, leftMarker);
    if (leftAt == kNotFound) {
        return {};
    }
    const std::size_t valueAt = leftAt + leftMarker.size();
    if (rightMarker.empty()) {
        return std::string(text.substr(valueAt));
    }
    const std::size_t rightAt = findText(text, rightMarker, valueAt);
    return rightAt == kNotFound ? std::string() : std::string(text.substr(valueAt, rightAt - valueAt));
}

std::string textAfterLast(std::string_view text, std::string_view marker, bool ignoreCase) {
    const std::size_t at = findLastText(text, marker, ignoreCase);
    // An empty marker is found at the very end, so the result is empty.
    return at == kNotFound ? std::string() : std::string(text.substr(at + marker.size()));
}

int textBetweenAll(std::string_view text, std::string_view leftMarker, std::string_view rightMarker,
                   std::vector<std::string>& list) {
    // Cleared first, so the list is empty whenever nothing matches.
    list.clear();
    RegexSearch search;
    // The lazy group stops each piece at the first right marker after its left marker.
    if (!search.search(escapeRepeats(leftMarker) + "(.*?)" + escapeRepeats(rightMarker), text)) {
        return 0;
    }
    // Matches are numbered from 1 to matchCount, and group 1 of each is its piece.
    for (int i = 1; i <= search.matchCount(); ++i) {
        list.push_back(search.subMatch(i, 1));
    }
    return static_cast<int>(list.size());
}

std::string removeBlankLines(std::string_view text) {
    // Only one CR LF is taken off at each end.
    if (text.starts_with(kLineBreak)) {
        text.remove_prefix(kLineBreak.size());
    }
    if (text.ends_with(kLineBreak)) {
        text.remove_suffix(kLineBreak.size());
    }
    RegexSearch search;
    // Each match runs from a LF over any blanks to the next CR (\s also covers earlier CR LFs), so
    // taking the matches out of "a\r\n\r\nb" leaves "a\r\nb".
    search.search("\\n\\s*\\r", text);
    return search.replace("");
}

} // namespace fenwright::text
