#pragma once

#include "app/profile_file.h"
#include "app/settings_messages.h"
#include "app/settings_state.h"
#include "temp_folder.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fenwright::app::test {

// Shows every message the settings actions give, in order.
class RecordingMessages : public SettingsMessages {
public:
    void message(std::string_view text, std::string_view caption) override { shown.emplace_back(text, caption); }
    std::vector<std::pair<std::string, std::string>> shown;
};

// A data folder with options/options.ini, a state and a message recorder.
class SettingsFixture : public ::testing::Test {
protected:
    SettingsFixture();

    // The fresh settings file with key set to value, or without the key's line when value is nullopt.
    void writeFreshWith(std::string_view key, std::optional<std::string_view> value);
    std::string fileText() const;
    // The value of a key as the file now holds it; "(missing)" when it is not there.
    std::string stored(std::string_view section, std::string_view key) const;

    TempFolder m_folder;
    std::filesystem::path m_file;
    ProfileFile m_profile;
    SettingsState m_state;
    RecordingMessages m_messages;
};

} // namespace fenwright::app::test
