/*
 * Turns archive names into tokens and back by XOR with a key that depends on the day. The key is
 * the MD5 hex text of a fixed prefix plus the day, so both directions must be given the same day.
 * archiveTokenOf writes two upper-case hex digits per name byte, and archiveNameOfToken reverses
 * it, accepting either case.
 */
#include "marketsim/category_archive_token.h"

#include "marketsim/pages_detail_text.h"

#include <cctype>
#include <cstdio>

namespace marketsim {
namespace {

std::string keyOf(const std::string& day) {
    return md5Hex("fenwright-archive-" + day);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const int lower = std::tolower(static_cast<unsigned char>(c));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

} // namespace

std::string archiveNameOfToken(const std::string& token, const std::string& day) {
    // An odd length gives an empty name, as does any non-hex digit; an empty token also yields an
    // empty name.
    if (token.size() % 2 != 0) {
        return {};
    }
    const std::string key = keyOf(day);
    std::string name;
    for (std::size_t i = 0; i < token.size(); i += 2) {
        const int high = hexValue(token[i]);
        const int low = hexValue(token[i + 1]);
        if (high < 0 || low < 0) {
            return {};
        }
        // Byte i/2 of the output uses key byte (i/2) mod key length, the same index the encoder
        // uses for that name byte.
        name += static_cast<char>((high * 16 + low) ^ static_cast<unsigned char>(key[(i / 2) % key.size()]));
    }
    return name;
}

std::string archiveTokenOf(const std::string& name, const std::string& day) {
    const std::string key = keyOf(day);
    std::string token;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X",
                      static_cast<unsigned char>(name[i]) ^ static_cast<unsigned char>(key[i % key.size()]));
        token += hex;
    }
    return token;
}

} // namespace marketsim
