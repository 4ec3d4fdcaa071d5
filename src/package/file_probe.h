#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// What the package review asks of the files a package names.
namespace fenwright::package {

enum class FileState { missing, notAnImage, image };

// Whether path is a regular file that begins like a JPEG, PNG, GIF, BMP or WebP picture; only its first bytes
// are read, and nothing but a regular file is opened.
FileState probePicture(const std::filesystem::path& path);

// Whether path names a regular file (a symbolic link to one counts).
bool isRegularFile(const std::filesystem::path& path);

// The path of a "file:" address: "file://" and an optional host taken off, "%XX" decoded (the bytes are the file
// system's UTF-8).
std::filesystem::path pathOfFileAddress(std::string_view address);

} // namespace fenwright::package
