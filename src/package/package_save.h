#pragma once

#include "package/package_document.h"
#include "package/package_files.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fenwright::package {

struct PackageSaveResult {
    bool saved = false;
    std::string error; // GBK, for the user, when not saved
};

// Writes the document over its CSV file in one step, after keeping the file as it was in NAME.csv.bak (replacing
// an older copy). When the copy cannot be written, the package is left as it was.
[[nodiscard]] PackageSaveResult savePackage(const PackageDocument& document, const PackageFiles& files);

// The files a record names: its ".tbi" pictures in the image folder, and the local pictures of both descriptions.
std::set<std::filesystem::path> filesOfRow(const PackageDocument& document, std::size_t row,
                                           const std::filesystem::path& imageFolder);

// The files inside the image folder that the removed records name and no kept record does, for the trash once
// the removal is saved. Files outside the image folder are never among them, whatever a record names.
std::vector<std::filesystem::path> filesOnlyOf(const PackageDocument& before, const std::vector<std::size_t>& removed,
                                               const std::filesystem::path& imageFolder);

} // namespace fenwright::package
