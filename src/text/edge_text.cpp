/*
 * Passes GBK text through the UTF-8 conversions of the encoding module, both for terminal text and
 * for file-system paths.
 */
#include "text/edge_text.h"

#include "text/encoding.h"

namespace fenwright::text {

std::string terminalText(std::string_view gbk) {
    return gbkToUtf8(gbk);
}

std::string fromTerminal(std::string_view utf8) {
    return utf8ToGbk(utf8);
}

std::filesystem::path filePath(std::string_view gbk) {
    const std::string utf8 = gbkToUtf8(gbk);
    // Built from a u8string, so the path takes the bytes as UTF-8 and not in the native narrow
    // encoding.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string gbkFileName(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    // The UTF-8 code units are read as chars because utf8ToGbk takes a char view.
    return utf8ToGbk(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

} // namespace fenwright::text
