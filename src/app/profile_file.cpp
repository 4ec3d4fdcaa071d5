#include "app/profile_file.h"

#include "app/file_io.h"
#include "app/profile_lines.h"

#include <optional>
#include <string>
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

} // namespace

ProfileFile::ProfileFile(std::filesystem::path path) : m_path(std::move(path)) {}

std::string ProfileFile::readString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    FileContent file;
    {
        std::lock_guard lock(m_mutex);
        file = readFileBytes(m_path);
    }
    const auto lines = splitProfileLines(file.bytes);
    const KeyPlace place = findKey(lines, section, key);
    if (!place.keyLine) {
        return std::string(defaultValue);
    }
    return std::string(profileValue(lines[*place.keyLine].text).substr(0, kMaxValueBytes));
}

bool ProfileFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    if (holdsLineBreak(section) || holdsLineBreak(key) || holdsLineBreak(value) || key.empty() ||
        key.find('=') != std::string_view::npos || section.find(']') != std::string_view::npos) {
        return false;
    }
    std::lock_guard lock(m_mutex);
    const FileContent file = readFileBytes(m_path);
    if (file.state == FileReadState::failed) {
        return false;
    }
    auto lines = splitProfileLines(file.bytes);
    const KeyPlace place = findKey(lines, section, key);
    const std::string keyLine = std::string(key) + "=" + std::string(value);
    if (place.keyLine) {
        lines[*place.keyLine].text = keyLine;
        return writeFileAtomically(m_path, joinLines(lines, lines.size(), {}));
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
    return writeFileAtomically(m_path, joinLines(lines, at, added));
}

} // namespace fenwright::app
