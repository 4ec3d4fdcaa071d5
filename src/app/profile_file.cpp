#include "app/profile_file.h"

#include "app/file_io.h"
#include "app/profile_lines.h"

#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace fenwright::app {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Where a key sits in the file: its section's header line, the line after the section's last line, and the
// key's own line when the section holds it. The first section and the first key of a name count.
struct KeyPlace {
    std::optional<std::size_t> header;
    std::size_t sectionEnd = 0;
    std::optional<std::size_t> keyLine;
};

KeyPlace findKey(const std::vector<ProfileLine>& lines, std::string_view section, std::string_view key) {
    KeyPlace place;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = profileSectionName(lines[i].text);
        if (!place.header) {
            if (name && sameProfileName(*name, section)) {
                place.header = i;
            }
            continue;
        }
        if (name) {
            place.sectionEnd = i;
            return place;
        }
        const auto keyName = profileKeyName(lines[i].text);
        if (!place.keyLine && keyName && sameProfileName(*keyName, key)) {
            place.keyLine = i;
        }
    }
    place.sectionEnd = lines.size();
    return place;
}

bool holdsLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// The lines put back together, with added text before line number insertAt (lines.size() for the end).
std::string joinLines(const std::vector<ProfileLine>& lines, std::size_t insertAt, std::string_view added) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == insertAt) {
            out += added;
        }
        out += lines[i].text;
        out += lines[i].ending;
    }
    if (insertAt >= lines.size()) {
        out += added;
    }
    return out;
}

// What the file was when it was read: a later read with the same identity, size and times reuses it.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& other) const {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

FileStamp stampOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return {};
    }
    return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// The first reason the content is no settings file, in GBK; empty when every line is a section, a key, a comment
// or blank.
std::string contentProblem(std::string_view bytes, const std::vector<ProfileLine>& lines) {
    if (bytes.find('\0') != std::string_view::npos) {
        return "含有零字节，是二进制或 UTF-16 文件";
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text = trimProfileBlanks(lines[i].text);
        if (text.empty() || text.front() == ';' || text.front() == '#' || profileSectionName(text) ||
            profileKeyName(text)) {
            continue;
        }
        return "第 " + std::to_string(i + 1) + " 行既不是节也不是设置项，文件可能被截断";
    }
    return {};
}

} // namespace

struct ProfileFile::Snapshot {
    FileStamp stamp;
    std::string bytes;
    std::vector<ProfileLine> lines; // views into bytes
    std::string problem;
};

ProfileFile::ProfileFile(std::filesystem::path path) : m_path(std::move(path)) {}

ProfileFile::~ProfileFile() = default;

std::shared_ptr<const ProfileFile::Snapshot> ProfileFile::snapshot() const {
    std::lock_guard lock(m_mutex);
    // stamped before the read: a change during the read gives a new stamp, so the next call reads again
    const FileStamp stamp = stampOf(m_path);
    if (m_cache && m_cache->stamp == stamp) {
        return m_cache;
    }
    auto made = std::make_shared<Snapshot>();
    made->stamp = stamp;
    FileContent file = readFileBytes(m_path, kMaxFileBytes);
    ++m_fileReads;
    made->bytes = std::move(file.bytes);
    made->lines = splitProfileLines(made->bytes);
    if (file.state == FileReadState::failed) {
        made->problem = "无法读取（不是普通文件、过大或没有读权限）";
    } else {
        made->problem = contentProblem(made->bytes, made->lines);
    }
    m_cache = std::move(made);
    return m_cache;
}

std::string ProfileFile::lookUp(std::string_view section, std::string_view key, std::string_view defaultValue,
                                std::size_t maxBytes) const {
    const std::shared_ptr<const Snapshot> file = snapshot();
    const KeyPlace place = findKey(file->lines, section, key);
    if (!place.keyLine) {
        return std::string(defaultValue);
    }
    return std::string(profileValue(file->lines[*place.keyLine].text).substr(0, maxBytes));
}

std::string ProfileFile::readString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    return lookUp(section, key, defaultValue, kMaxValueBytes);
}

std::string ProfileFile::readFullString(std::string_view section, std::string_view key,
                                        std::string_view defaultValue) const {
    return lookUp(section, key, defaultValue, std::string_view::npos);
}

std::string ProfileFile::problem() const {
    return snapshot()->problem;
}

std::size_t ProfileFile::fileReads() const {
    std::lock_guard lock(m_mutex);
    return m_fileReads;
}

bool ProfileFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    if (holdsLineBreak(section) || holdsLineBreak(key) || holdsLineBreak(value) || key.empty() ||
        key.find('=') != std::string_view::npos || section.find(']') != std::string_view::npos) {
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_cache.reset();
    const FileContent file = readFileBytes(m_path, kMaxFileBytes);
    if (file.state == FileReadState::failed) {
        return false;
    }
    auto lines = splitProfileLines(file.bytes);
    const KeyPlace place = findKey(lines, section, key);
    const std::string keyLine = std::string(key) + "=" + std::string(value);
    if (place.keyLine) {
        lines[*place.keyLine].text = keyLine;
        return !replaceFileAtomically(m_path, joinLines(lines, lines.size(), {}));
    }
    // A new key goes after the section's last non-blank line, so blank lines before the next section stay.
    std::size_t at = place.header ? place.sectionEnd : lines.size();
    while (place.header && at > *place.header + 1 && trimProfileBlanks(lines[at - 1].text).empty()) {
        --at;
    }
    if (at > 0 && lines[at - 1].ending.empty()) {
        lines[at - 1].ending = kLineEnd;
    }
    std::string added = place.header ? "" : "[" + std::string(section) + "]" + std::string(kLineEnd);
    added += keyLine + std::string(kLineEnd);
    return !replaceFileAtomically(m_path, joinLines(lines, at, added));
}

} // namespace fenwright::app
