#include "text/unescape.h"

#include "text/encoding.h"

#include <optional>

namespace fenwright::text {
namespace {

// Plain quotes travel through the literal as this character, because a plain quote would end the
// literal.
constexpr char16_t kRightQuote = u'\u2019';
// Stands in for CR LF so that proper line breaks get past the literal check, which rejects any CR
// or LF.
constexpr std::u16string_view kLineBreakStandIn = u"{$}";

// Matches do not overlap, and each search resumes after the end of the previous match, so
// replacing "aa" with "x" in "aaa" gives "xa".
std::u16string replaceWide(std::u16string_view text, std::u16string_view from, std::u16string_view to) {
    std::u16string out;
    std::size_t done = 0;
    for (std::size_t at = text.find(from); at != std::u16string_view::npos; at = text.find(from, done)) {
        out.append(text.substr(done, at - done)).append(to);
        done = at + from.size();
    }
    return out.append(text.substr(done));
}

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    // OR with 0x20 folds A-F to a-f: 'C' (0x43) becomes 'c' (0x63), which gives 12.
    if ((c | 0x20) >= u'a' && (c | 0x20) <= u'f') {
        return (c | 0x20) - u'a' + 10;
    }
    return -1;
}

// The value of count hex digits at index, or -1 when they are not all there.
int hexAt(std::u16string_view text, std::size_t index, std::size_t count) {
    // Bounds are checked first, so a truncated %u12 at the end gives -1 and its characters stay
    // literal.
    if (index + count > text.size()) {
        return -1;
    }
    int value = 0;
    for (std::size_t i = index; i < index + count; ++i) {
        if (hexValue(text[i]) < 0) {
            return -1;
        }
        value = value * 16 + hexValue(text[i]);
    }
    return value;
}

bool isOctal(std::u16string_view text, std::size_t index) {
    return index < text.size() && text[index] >= u'0' && text[index] <= u'7';
}

// Escape at text[index] (just after the backslash); returns the index after it.
std::size_t appendEscape(std::u16string& out, std::u16string_view text, std::size_t index) {
    const char16_t c = text[index];
    switch (c) {
    case u'n':
        out += u'\n';
        return index + 1;
    case u't':
        out += u'\t';
        return index + 1;
    case u'r':
        out += u'\r';
        return index + 1;
    case u'b':
        out += u'\b';
        return index + 1;
    case u'f':
        out += u'\f';
        return index + 1;
    case u'x':
        if (const int value = hexAt(text, index + 1, 2); value >= 0) {
            out += static_cast<char16_t>(value);
            return index + 3;
        }
        // Without two hex digits after it, \x falls through and stands for x itself.
        break;
    default:
        break;
    }
    if (isOctal(text, index)) {
        // Legacy octal escapes: up to three digits while the value stays below 256.
        const std::size_t maxDigits = c <= u'3' ? 3 : 2;
        int value = 0;
        std::size_t i = index;
        // \477 reads only 4 and 7 (value 39) and leaves the final 7 as a plain character; \377
        // reads all three digits and gives 255.
        for (; i < index + maxDigits && isOctal(text, i); ++i) {
            value = value * 8 + (text[i] - u'0');
        }
        out += static_cast<char16_t>(value);
        return i;
    }
    // Unknown escapes (including \v in JScript) stand for the character itself.
    out += c;
    return index + 1;
}

// The value of the literal '<text>'; nothing when the literal would not parse.
std::optional<std::u16string> evaluateLiteral(std::u16string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        // CR LF pairs were replaced earlier, so only a lone CR or LF gets here and fails the
        // literal.
        if (c == u'\n' || c == u'\r') {
            return std::nullopt;
        }
        if (c != u'\\') {
            out += c;
            ++i;
            continue;
        }
        // A final backslash escapes the closing quote, leaving the literal unterminated.
        if (i + 1 == text.size() || text[i + 1] == u'\n' || text[i + 1] == u'\r') {
            return std::nullopt;
        }
        i = appendEscape(out, text, i + 1);
    }
    return out;
}

std::u16string unescape(std::u16string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'%') {
            // %u is tried first: %u0041 gives A and skips five more characters. A %u without four
            // hex digits then fails the %xx test on the u, so the % stays literal.
            if (const int unit = i + 1 < text.size() && text[i + 1] == u'u' ? hexAt(text, i + 2, 4) : -1; unit >= 0) {
                out += static_cast<char16_t>(unit);
                i += 5;
                continue;
            }
            // %E4 gives the code unit U+00E4, not a raw byte, and is narrowed back to GBK with
            // everything else.
            if (const int byte = hexAt(text, i + 1, 2); byte >= 0) {
                out += static_cast<char16_t>(byte);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

std::string jsUnescape(std::string_view text) {
    std::u16string wide = replaceWide(toWide(text, kCodePageGbk), u"\r\n", kLineBreakStandIn);
    // A lone CR at the very start is dropped instead of failing the literal.
    if (!wide.empty() && wide.front() == u'\r') {
        wide.erase(0, 1);
    }
    // After this, the literal pass sees %u instead of a backslash escape, so the later unescape
    // pass is the one that decodes it.
    wide = replaceWide(replaceWide(wide, u"\\u", u"%u"), u"'", std::u16string(1, kRightQuote));
    const std::optional<std::u16string> literal = evaluateLiteral(wide);
    // A literal that does not parse gives an empty result, not the input.
    if (!literal) {
        return {};
    }
    const std::u16string decoded = unescape(*literal);
    // Right quotes go back to plain quotes only after decoding, so a ’ produced by %u2019 also
    // comes out as '.
    return fromWide(replaceWide(replaceWide(decoded, std::u16string(1, kRightQuote), u"'"), kLineBreakStandIn, u"\r\n"),
                    kCodePageGbk);
}

} // namespace fenwright::text
