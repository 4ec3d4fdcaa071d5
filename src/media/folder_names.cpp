#include "media/folder_names.h"

#include "web/encoding.h"
#include "web/gbk_text.h"

#include <cctype>

namespace fenwright::media {
namespace {

// What Windows refuses in a name, and what would make the name a path, in the order the program removed them.
constexpr std::string_view kRemoved[] = {"/", "\\", ".", "%", " ", ":", "\t", "*", "?", "\"", ">", "<", "|"};

std::string withoutControlCharacters(std::string_view text) {
    std::string kept;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = web::gbkCharLength(text, at);
        const auto first = static_cast<unsigned char>(text[at]);
        if (length > 1 || (first >= 0x20 && first != 0x7F)) {
            kept.append(text.substr(at, length));
        }
        at += length;
    }
    return kept;
}

std::string cutAtCharacter(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t length = web::gbkCharLength(text, end);
        if (end + length > maxBytes) {
            break;
        }
        end += length;
    }
    return std::string(text.substr(0, end));
}

} // namespace

std::string folderNameOf(std::string_view title) {
    std::string name(title);
    for (const std::string_view removed : kRemoved) {
        name = web::replaceAll(name, removed, "");
    }
    name = cutAtCharacter(withoutControlCharacters(name), kMaxFolderNameBytes);
    return name.empty() ? "宝贝" : name;
}

std::filesystem::path nativePath(std::string_view gbkPath) {
    return std::filesystem::u8path(web::gbkToUtf8(gbkPath));
}

std::string fileAddressOf(std::string_view gbkPath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (const char c : web::gbkToUtf8(gbkPath)) {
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
