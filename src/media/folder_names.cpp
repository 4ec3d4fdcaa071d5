#include "media/folder_names.h"

#include "text/encoding.h"

#include <cctype>

namespace fenwright::media {
namespace {

// What Windows refuses in a name, what would make the name a path, and what XML text or a "file:" address cannot
// carry bare (the mobile description holds the plain path inside <img>).
constexpr std::string_view kRemoved = "/\\.% :\t*?\"><|&'#";

bool isLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

bool isTrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE);
}

// The byte length of the character at `at`: a pair only when its second byte may follow the first, so that an
// ASCII byte after a stray lead byte is judged on its own.
std::size_t characterLength(std::string_view text, std::size_t at) {
    const auto first = static_cast<unsigned char>(text[at]);
    return at + 1 < text.size() && isLeadByte(first) && isTrailByte(static_cast<unsigned char>(text[at + 1])) ? 2 : 1;
}

// A single byte kept in a name: printable ASCII that is not removed (a stray byte above 0x7F is no character).
bool isKeptByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7F && kRemoved.find(c) == std::string_view::npos;
}

} // namespace

std::string folderNameOf(std::string_view title) {
    std::string name;
    for (std::size_t at = 0; at < title.size();) {
        const std::size_t length = characterLength(title, at);
        if (length == 2 || isKeptByte(title[at])) {
            if (name.size() + length > kMaxFolderNameBytes) {
                break;
            }
            name.append(title.substr(at, length));
        }
        at += length;
    }
    return name.empty() ? "宝贝" : name;
}
std::filesystem::path nativePath(std::string_view gbkPath) {
    return std::filesystem::u8path(text::gbkToUtf8(gbkPath));
}

std::string fileAddressOf(std::string_view gbkPath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (const char c : text::gbkToUtf8(gbkPath)) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            address += c;
        } else {
            address += '%';
            address += kHex[byte >> 4];
            address += kHex[byte & 0x0F];
        }
    }
    return address;
}

} // namespace fenwright::media
