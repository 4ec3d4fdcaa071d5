#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace fenwright::cli {

// Why a package may not be written to a path; std::nullopt when it may. The package may not replace the list
// file, the settings or credentials file or anything inside options/, nor (without force) an existing file
// that is not a data package (one that does not begin with a package header).
std::optional<std::string> packageTargetRefusal(const std::filesystem::path& target,
                                                const std::filesystem::path& listFile,
                                                const std::filesystem::path& dataFolder, bool force);

} // namespace fenwright::cli
