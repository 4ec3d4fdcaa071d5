/*
 * Converts GBK text to UTF-32 code points by way of UTF-16 and back, joining and splitting
 * surrogate pairs here because the encoding module works only in UTF-16.
 */
#include "text/code_points.h"

#include "text/encoding.h"

namespace fenwright::text {

std::u32string gbkToCodePoints(std::string_view gbk) {
    const std::u16string wide = toWide(gbk, kCodePageGbk);
    std::u32string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char32_t unit = wide[i];
        // Only a high surrogate directly followed by a low one is joined; a lone surrogate passes
        // through as its own value. E.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if ((unit & 0xFC00) == 0xD800 && i + 1 < wide.size() && (wide[i + 1] & 0xFC00) == 0xDC00) {
            out += 0x10000 + ((unit - 0xD800) << 10) + (wide[++i] - 0xDC00);
        } else {
            out += unit;
        }
    }
    return out;
}

std::string codePointsToGbk(std::u32string_view text) {
    std::u16string wide;
    wide.reserve(text.size());
    for (const char32_t point : text) {
        // Code points from 0x10000 up become a high and a low surrogate; smaller ones fit one
        // UTF-16 unit.
        if (point >= 0x10000) {
            wide += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
            wide += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<char16_t>(point);
        }
    }
    return fromWide(wide, kCodePageGbk);
}

} // namespace fenwright::text
