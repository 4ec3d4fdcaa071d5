#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace fenwright::app {

// An INI file of GBK text with CR LF line ends, read and written one key at a time the way the Windows
// profile-string functions do. Every call reads the file afresh, so several ProfileFile objects on the same
// path see each other's writes. Safe to call from several threads.
class ProfileFile {
public:
    // The longest value a read returns; a longer value is cut here.
    static constexpr std::size_t kMaxValueBytes = 10239;

    explicit ProfileFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return m_path; }

    // The value of key in section (names match without regard to ASCII case), blanks around it dropped,
    // one pair of enclosing quotes removed, cut at kMaxValueBytes; defaultValue when the file, the section
    // or the key is missing. A key that is present with an empty value gives the empty text.
    std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue) const;

    // Sets key in section to value, changing only that key's line (or adding the key at the end of its
    // section, or the section at the end of the file); every other line stays byte for byte. Creates the
    // file and its folder when missing and replaces the file in one step. False when the file cannot be
    // written, or when a name or the value holds a line break (it would add lines of its own to the file).
    bool writeString(std::string_view section, std::string_view key, std::string_view value);

private:
    std::filesystem::path m_path;
    mutable std::mutex m_mutex;
};

} // namespace fenwright::app
