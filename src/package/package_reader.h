#pragma once

#include "package/package_document.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fenwright::package {

// A package read back, or why the bytes are not one.
struct PackageReadResult {
    std::optional<PackageDocument> document;
    std::string error; // GBK, one line for the user, when document is empty
};

// The package of a file's bytes: the exact header of the 4.X or 5.X layout, then records of one field per column,
// each ending in CR LF, fields quoted as the job's writer quotes them (a double quote inside a quoted field
// doubled, a bare field without quotes or line breaks). Anything else is refused with one message naming where.
[[nodiscard]] PackageReadResult readPackageText(std::string_view bytes);

// readPackageText of a regular file; a file that cannot be read is refused the same way.
[[nodiscard]] PackageReadResult readPackageFile(const std::filesystem::path& path);

// The start of every message of a refused file.
inline constexpr std::string_view kNotAPackage = "不是本程序的数据包：";

} // namespace fenwright::package
