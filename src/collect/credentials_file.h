#pragma once

#include "collect/api_credential.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fenwright::collect {

// The item source settings: `apiCredentials` and `itemSourceAddress`. They live in options/credentials.ini,
// readable by the owner only; nothing here is ever logged or shown.
struct SourceSettings {
    std::vector<ApiCredential> apiCredentials;
    std::string itemSourceAddress;
};

inline constexpr const char* kCredentialsFileName = "credentials.ini";

// Reads the file: "[SOURCE]" with "itemSourceAddress=", "[CREDENTIALS]" with one "credential=key,secret" line per
// entry, in order. A missing or unreadable file gives no credentials. A file others may read is narrowed to
// the owner first.
SourceSettings loadSourceSettings(const std::filesystem::path& file);

// Writes the file whole with mode 0600 (temporary file created owner-only, then renamed); false on failure.
bool saveSourceSettings(const std::filesystem::path& file, const SourceSettings& settings);

// Creates an empty file (mode 0600) that explains its form, when none exists; false when it cannot.
bool ensureSourceSettingsFile(const std::filesystem::path& file);

} // namespace fenwright::collect
