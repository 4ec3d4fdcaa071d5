/*
 * Helpers for SettingsFixture: the settings path inside a temp folder, writing the fresh settings
 * text with one key line changed or removed, and reading the file back raw or through the
 * fixture's ProfileFile.
 */
#include "settings_fixture.h"

#include "app/settings_io.h"

namespace fenwright::app::test {

SettingsFixture::SettingsFixture() : m_file(settingsFilePath(m_folder.path())), m_profile(m_file) {}

void SettingsFixture::writeFreshWith(std::string_view key, std::optional<std::string_view> value) {
    std::string text = freshSettingsText();
    // The leading line end and the trailing '=' make the search match a whole key name at a line
    // start, never the tail of a longer key such as zdsj. With nullopt the whole line and the line
    // end before it are removed.
    const std::string lineStart = "\r\n" + std::string(key) + "=";
    const std::size_t start = text.find(lineStart);
    ASSERT_NE(start, std::string::npos) << key;
    const std::size_t end = text.find("\r\n", start + 2);
    const std::string replacement = value ? lineStart + std::string(*value) : std::string();
    text.replace(start, end - start, replacement);
    writeBytes(m_file, text);
}

std::string SettingsFixture::fileText() const {
    return readBytes(m_file);
}

std::string SettingsFixture::stored(std::string_view section, std::string_view key) const {
    return m_profile.readString(section, key, "(missing)");
}

} // namespace fenwright::app::test
