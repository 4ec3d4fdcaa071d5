/*
 * Searches, replaces, trims, splits and lowers GBK byte text by stepping from character start to
 * character start, with gbkCharLength telling whether a character takes one byte or two. Matching
 * compares both bytes of a double-byte character exactly and folds only single ASCII bytes, so a
 * trail byte is never taken for a letter or a separator. findText is the base of the other
 * searches, and each later search resumes where the last occurrence ends or one character after
 * it.
 */
#include "text/gbk_text.h"

#include <algorithm>

namespace fenwright::text {
namespace {

bool isLeadByte(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    // GBK lead bytes are 0x81 to 0xFE; any other byte is a character of its own.
    return value >= 0x81 && value <= 0xFE;
}

char foldAscii(char byte) {
    // Only A-Z is folded; every other byte passes unchanged.
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

// Marker at index, comparing both bytes of a double-byte character exactly and folding single bytes only.
bool matchesAt(std::string_view text, std::size_t index, std::string_view marker, bool ignoreCase) {
    // Fails when fewer bytes remain from index than the marker has.
    if (text.size() - index < marker.size()) {
        return false;
    }
    if (!ignoreCase) {
        return text.compare(index, marker.size(), marker) == 0;
    }
    // Walks the marker's characters: a double-byte character must match both bytes exactly, since
    // its trail byte may look like an ASCII letter, and each single byte is compared after
    // folding.
    for (std::size_t i = 0; i < marker.size();) {
        const std::size_t length = gbkCharLength(marker, i);
        if (length == 2) {
            if (text[index + i] != marker[i] || text[index + i + 1] != marker[i + 1]) {
                return false;
            }
        } else if (foldAscii(text[index + i]) != foldAscii(marker[i])) {
            return false;
        }
        i += length;
    }
    return true;
}

} // namespace

std::size_t gbkCharLength(std::string_view text, std::size_t index) {
    // A lead byte counts as two only when a byte follows it, so a lead byte that ends the text is
    // one byte long; index must lie within the text.
    return isLeadByte(text[index]) && index + 1 < text.size() ? 2 : 1;
}

std::size_t findText(std::string_view text, std::string_view marker, std::size_t from, bool ignoreCase) {
    // A start past the end finds nothing; a start equal to the size still finds the empty marker
    // there.
    if (from > text.size()) {
        return kNotFound;
    }
    if (marker.empty()) {
        return from;
    }
    // Positions are tried only at character starts reached from `from`, and the cheap first-byte
    // test rules out most of them before the full comparison.
    const char first = foldAscii(marker.front());
    for (std::size_t i = from; i < text.size(); i += gbkCharLength(text, i)) {
        const char byte = ignoreCase ? foldAscii(text[i]) : text[i];
        if (byte == (ignoreCase ? first : marker.front()) && matchesAt(text, i, marker, ignoreCase)) {
            return i;
        }
    }
    return kNotFound;
}

std::size_t findLastText(std::string_view text, std::string_view marker, bool ignoreCase) {
    if (marker.empty()) {
        // An empty marker counts as found at the very end.
        return text.size();
    }
    std::size_t last = kNotFound;
    // Each search starts one character after the last hit, so overlapping occurrences count: "aa"
    // in "aaa" gives 1.
    for (std::size_t at = findText(text, marker, 0, ignoreCase); at != kNotFound && at < text.size();
         at = findText(text, marker, at + gbkCharLength(text, at), ignoreCase)) {
        last = at;
    }
    return last;
}

bool containsText(std::string_view text, std::string_view marker, bool ignoreCase) {
    return findText(text, marker, 0, ignoreCase) != kNotFound;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to, bool ignoreCase) {
    if (from.empty()) {
        // An empty pattern would match everywhere, so the text is returned unchanged.
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    std::size_t done = 0;
    // Each search resumes right after the last occurrence, so occurrences never overlap and
    // inserted text is not searched; replacing "aa" in "aaa" with "b" gives "ba".
    for (std::size_t at = findText(text, from, 0, ignoreCase); at != kNotFound;
         at = findText(text, from, done, ignoreCase)) {
        out.append(text, done, at - done).append(to);
        done = at + from.size();
    }
    return out.append(text.substr(done));
}

std::string trimBlanks(std::string_view text) {
    // begin starts past end, so text that is all blanks, or empty, gives empty text.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = gbkCharLength(text, i);
        // A1 A1 is the GBK full-width space; it counts as blank only as a whole character.
        const bool blank = text[i] == ' ' || (length == 2 && text.compare(i, 2, "\xA1\xA1") == 0);
        if (!blank) {
            begin = std::min(begin, i);
            end = i + length;
        }
        i += length;
    }
    return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

std::vector<std::string> splitText(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // With no separator the whole text is one piece, and empty text gives none.
    if (separator.empty()) {
        if (!text.empty()) {
            pieces.emplace_back(text);
        }
        return pieces;
    }
    std::size_t done = 0;
    // Empty pieces between or before separators are kept, a trailing one is not: ";a" gives "" and
    // "a", "a;b;" gives "a" and "b".
    for (std::size_t at = findText(text, separator); at != kNotFound; at = findText(text, separator, done)) {
        pieces.emplace_back(text.substr(done, at - done));
        done = at + separator.size();
    }
    if (done < text.size()) {
        pieces.emplace_back(text.substr(done));
    }
    return pieces;
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    // Only bytes at character starts are folded, so trail bytes keep their value.
    for (std::size_t i = 0; i < out.size(); i += gbkCharLength(out, i)) {
        out[i] = foldAscii(out[i]);
    }
    return out;
}

} // namespace fenwright::text
