#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace fenwright::app {

// Why no file can be made in folder, in the system's words as GBK text; none when one can. The probe file it
// makes is removed again, so a checked folder holds what it held before.
[[nodiscard]] std::optional<std::string> folderWriteProblem(const std::filesystem::path& folder);

// The refusal shown before a job starts: the folder and the reason of folderWriteProblem (GBK).
std::string folderRefusalMessage(const std::filesystem::path& folder, const std::string& reason);

} // namespace fenwright::app
