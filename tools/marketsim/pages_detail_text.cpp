/*
 * Text helpers for the item services. GBK is decoded through ICU's "windows-936-2000" converter
 * into UTF-16. That result is then written out either as UTF-8, encoded by hand, or as JavaScript
 * %uXXXX escapes. The file also formats cents, takes MD5 through OpenSSL's EVP interface and
 * percent-decodes query values. A failure in the converter gives an empty string rather than an
 * error.
 */
#include "marketsim/pages_detail_text.h"

#include <cctype>
#include <cstdio>
#include <openssl/evp.h>
#include <unicode/ucnv.h>
#include <vector>

namespace marketsim {
namespace {

std::u16string gbkToUtf16(const std::string& gbk) {
    UErrorCode status = U_ZERO_ERROR;
    // Two units beyond the input length leave room for the terminator that ucnv_toUChars writes
    // when it fits.
    std::vector<UChar> buffer(gbk.size() + 2);
    UConverter* converter = ucnv_open("windows-936-2000", &status);
    // If the converter cannot be opened, or the conversion fails, the result is an empty string.
    // In the second case the converter is closed first.
    if (U_FAILURE(status)) {
        return {};
    }
    const int32_t units = ucnv_toUChars(converter, buffer.data(), static_cast<int32_t>(buffer.size()), gbk.data(),
                                        static_cast<int32_t>(gbk.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status)) {
        return {};
    }
    return std::u16string(buffer.begin(), buffer.begin() + units);
}

} // namespace

std::string gbkToUtf8(const std::string& gbk) {
    const std::u16string wide = gbkToUtf16(gbk);
    std::string utf8;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        std::uint32_t c = wide[i];
        // A high surrogate is combined with the unit after it. For example, D83D followed by DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is then written as four bytes.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
        }
        // Each code point takes one to four bytes by range. U+4E2D falls in the three-byte range
        // and comes out as E4 B8 AD.
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

std::string gbkToJsEscape(const std::string& gbk) {
    std::string escaped;
    for (const char16_t unit : gbkToUtf16(gbk)) {
        if (unit < 0x80) {
            escaped += static_cast<char>(unit);
        } else {
            char text[8];
            // Each UTF-16 unit, surrogates included, becomes its own escape: 中 becomes "%u4E2D".
            // Those six characters plus the terminator fit in the 8-byte buffer.
            std::snprintf(text, sizeof text, "%%u%04X", static_cast<unsigned>(unit));
            escaped += text;
        }
    }
    return escaped;
}

std::string centsText(std::int64_t cents) {
    char text[32];
    // 1250 gives "12.50" and 5 gives "0.05".
    std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(cents / 100),
                  static_cast<long long>(cents % 100));
    return text;
}

std::string md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest sets length to the digest size, 16 for MD5, so the hex text is 32 lower-case
    // characters.
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

std::string percentDecode(const std::string& text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

} // namespace marketsim
