#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Where text crosses between the GBK core and the outside: each edge has one pair of named conversions, so a
// GBK text never reaches a terminal or a file name unconverted. Qt strings have theirs in ui/qt_text.h.
namespace fenwright::text {

// GBK text for a terminal (standard output and error take UTF-8).
std::string terminalText(std::string_view gbk);
// What a terminal gave (program arguments, typed answers: UTF-8) as GBK text.
std::string fromTerminal(std::string_view utf8);

// A GBK file or folder name as a path of the file system, whose names are UTF-8.
std::filesystem::path filePath(std::string_view gbk);
// A path of the file system as GBK text, for messages and settings; characters GBK cannot hold become '?'.
std::string gbkFileName(const std::filesystem::path& path);

} // namespace fenwright::text
