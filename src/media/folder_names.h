#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Names on disk made from item titles, which come from web pages: they stay single, harmless path components.
namespace fenwright::media {

// The longest folder name taken from a title, in GBK bytes (at most 120 bytes once in UTF-8).
inline constexpr std::size_t kMaxFolderNameBytes = 80;

// The title without slashes, backslashes, full stops, percent signs, blanks, colons, TABs, asterisks, question
// marks, double quotes, angle brackets and vertical bars, and without what XML text or an address cannot carry
// bare (ampersands, apostrophes, number signs); also without control characters and stray bytes, and cut to
// kMaxFolderNameBytes at a character boundary. GBK is read by characters: two bytes make one only when the second
// may follow the first. GBK in and out; "宝贝" when nothing is left.
std::string folderNameOf(std::string_view title);

// A GBK path as the file system's path (UTF-8 here).
std::filesystem::path nativePath(std::string_view gbkPath);
// A "file:" address of a GBK path: its UTF-8 bytes, percent-encoded but for letters, digits, "-._~" and "/".
std::string fileAddressOf(std::string_view gbkPath);

} // namespace fenwright::media
