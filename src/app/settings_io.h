#pragma once

#include "app/settings_state.h"

#include <filesystem>

namespace fenwright::app {

class ProfileFile;
class SettingsMessages;

// How "保存配置" ended.
enum class SaveOutcome { saved, noFailureMode, noReplacementLink, writeFailed };

// options/options.ini inside the data folder.
std::filesystem::path settingsFilePath(const std::filesystem::path& dataFolder);

// The content of a settings file written at first start, GBK with CR LF line ends.
std::string freshSettingsText();

// Writes the fresh settings file (and its folder) when no file is there. False only when it had to be written
// and could not be.
bool writeFreshSettingsFile(const std::filesystem::path& settingsFile);

// Reads the settings file into the controls and the three application-wide values, then tells the observers.
void loadSettings(ProfileFile& file, SettingsState& state);

// The action of "保存配置": writes the controls key by key, stopping with a message where a choice is missing
// or the file cannot be written; the keys of the steps before a stop stay written.
SaveOutcome saveSettings(ProfileFile& file, SettingsState& state, SettingsMessages& messages);

} // namespace fenwright::app
