#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace fenwright::app {

// An INI file of GBK text with CR LF line ends, read and written one key at a time the way the Windows
// profile-string functions do. The parsed file is kept and read again only when its size, time or identity
// changed, so several ProfileFile objects on the same path see each other's writes while a run of reads costs
// one read of the file. Safe to call from several threads.
class ProfileFile {
public:
    // The longest value a read returns; a longer value is cut here.
    static constexpr std::size_t kMaxValueBytes = 10239;
    // A larger file is not read at all (a real settings file is a few kB).
    static constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;

    explicit ProfileFile(std::filesystem::path path);
    ~ProfileFile();

    const std::filesystem::path& path() const { return m_path; }

    // The value of key in section (names match without regard to ASCII case), blanks around it dropped,
    // one pair of enclosing quotes removed, cut at kMaxValueBytes; defaultValue when the file, the section
    // or the key is missing. A key that is present with an empty value gives the empty text.
    std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue) const;

    // As readString, but never cut: for the program's own keys whose values may be long lists.
    std::string readFullString(std::string_view section, std::string_view key, std::string_view defaultValue) const;

    // Why the file cannot be read as settings (GBK text: unreadable, binary or UTF-16, a line cut off), empty when
    // it can or when there is no file. The keys such a file does not yield read as missing.
    std::string problem() const;

    // How many times the file's bytes have been read.
    std::size_t fileReads() const;

    // Sets key in section to value, changing only that key's line (or adding the key at the end of its
    // section, or the section at the end of the file); every other line stays byte for byte. Creates the
    // file and its folder when missing and replaces the file in one step. False when the file cannot be
    // written, or when a name or the value holds a line break (it would add lines of its own to the file).
    bool writeString(std::string_view section, std::string_view key, std::string_view value);

private:
    struct Snapshot;
    std::shared_ptr<const Snapshot> snapshot() const;
    std::string lookUp(std::string_view section, std::string_view key, std::string_view defaultValue,
                       std::size_t maxBytes) const;

    std::filesystem::path m_path;
    mutable std::mutex m_mutex;
    mutable std::shared_ptr<const Snapshot> m_cache;
    mutable std::size_t m_fileReads = 0;
};

} // namespace fenwright::app
