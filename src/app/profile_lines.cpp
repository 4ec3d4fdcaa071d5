/*
 * Splits settings text into lines and reads section headers, key names and values from them. All
 * results are views into the caller's text, which must outlive them. Names compare without regard
 * to ASCII case, but GBK double-byte characters must match byte for byte.
 */
#include "app/profile_lines.h"

namespace fenwright::app {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isGbkLeadByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

} // namespace

std::vector<ProfileLine> splitProfileLines(std::string_view content) {
    std::vector<ProfileLine> lines;
    std::size_t start = 0;
    // Each line records its own ending: "a\r\nb\rc" gives "a" with CR LF, "b" with CR, and "c"
    // with none, so joining text and endings restores the bytes exactly. A final line break adds
    // no empty line.
    while (start < content.size()) {
        const std::size_t end = content.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back({content.substr(start), {}});
            break;
        }
        const std::size_t endingSize =
            (content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n') ? 2 : 1;
        lines.push_back({content.substr(start, end - start), content.substr(end, endingSize)});
        start = end + endingSize;
    }
    return lines;
}

std::string_view trimProfileBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<std::string_view> profileSectionName(std::string_view line) {
    line = trimProfileBlanks(line);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    // The last "]" closes the name, so "[a]b]" names "a]b", and text after it is ignored.
    const std::size_t close = line.rfind(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return trimProfileBlanks(line.substr(1, close - 1));
}

std::optional<std::string_view> profileKeyName(std::string_view line) {
    if (profileSectionName(line)) {
        return std::nullopt;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    return trimProfileBlanks(line.substr(0, equals));
}

std::string_view profileValue(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    std::string_view value = trimProfileBlanks(line.substr(equals + 1));
    // Only a matching pair of double or single quotes is removed. A value opened with a double
    // quote and closed with a single one keeps both.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

bool sameProfileName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // A lead byte and the byte after it are compared exactly, so that second byte, which can
        // be an ASCII letter, is never case-folded. A lead byte in the last position falls to the
        // ASCII comparison.
        if (isGbkLeadByte(a[i]) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
                return false;
            }
            ++i;
        } else if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace fenwright::app
