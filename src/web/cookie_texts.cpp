#include "web/cookie_texts.h"

#include "text/gbk_text.h"

namespace fenwright::web {
namespace {

constexpr std::string_view kSetCookie = "Set-Cookie";
constexpr std::string_view kSetCookieColon = "Set-Cookie:";

// The text after the marker up to the first ";" after it; a cookie without attributes runs to the line's end.
std::string_view cookiePairAfter(std::string_view line, std::size_t markerEnd) {
    const std::string_view rest = line.substr(markerEnd);
    return rest.substr(0, rest.find(';'));
}

// Whether the line's first cookie has a value: the text between the first "=" and the ";" after it.
bool cookieHasValue(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    return !cookiePairAfter(line, equals + 1).empty();
}

// The cookie pair after "Set-Cookie:" in a line, blanks trimmed; empty when the line has no such marker.
std::string colonCookiePair(std::string_view line, bool ignoreCase) {
    const std::size_t at = text::findText(line, kSetCookieColon, 0, ignoreCase);
    if (at == text::kNotFound) {
        return {};
    }
    return text::trimBlanks(cookiePairAfter(line, at + kSetCookieColon.size()));
}

} // namespace

std::string pageCookieText(std::string_view headerBlock) {
    constexpr std::string_view kMarker = "Set-Cookie: ";
    std::string text;
    for (const std::string& line : text::splitText(headerBlock, "\r\n")) {
        const std::size_t at = text::findText(line, kMarker, 0, true);
        if (at != text::kNotFound) {
            text.append(cookiePairAfter(line, at + kMarker.size())).append(";");
        }
    }
    return text;
}

std::string pageExCookieText(std::string_view headerBlock) {
    std::string text;
    for (const std::string& line : text::splitText(headerBlock, "\r\n")) {
        if (text::containsText(line, kSetCookie) && cookieHasValue(line)) {
            text.append(text.empty() ? "" : "; ").append(colonCookiePair(line, false));
        }
    }
    return text;
}

std::string comCookieText(std::string_view headerText) {
    std::string text;
    for (const std::string& line : text::splitText(headerText, "\r\n")) {
        if (text::containsText(line, kSetCookie)) {
            text.append(colonCookiePair(line, true)).append("; ");
        }
    }
    return text;
}

void appendBasicCookieText(std::string& text, std::string_view headerText) {
    for (const std::string& line : text::splitText(headerText, "\r\n")) {
        if (text::containsText(line, kSetCookie) && cookieHasValue(line)) {
            text.append(text.empty() ? "" : "; ").append(colonCookiePair(line, true));
        }
    }
}

std::vector<std::string> setCookieValues(std::string_view headerBlock) {
    std::vector<std::string> values;
    for (const std::string& line : text::splitText(headerBlock, "\r\n")) {
        const std::size_t at = text::findText(line, kSetCookieColon, 0, true);
        if (at != text::kNotFound) {
            values.push_back(text::trimBlanks(std::string_view(line).substr(at + kSetCookieColon.size())));
        }
    }
    return values;
}

} // namespace fenwright::web
