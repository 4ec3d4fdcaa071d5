#pragma once

#include <optional>
#include <string_view>
#include <vector>

// How the lines of an INI file are taken apart, the way the Windows profile-string functions read them.
namespace fenwright::app {

struct ProfileLine {
    std::string_view text;   // without its line end
    std::string_view ending; // "\r\n", "\n", "\r" or empty for a last line without one
};

// The lines of content, each with its own line end, so that the file can be put back byte for byte.
std::vector<ProfileLine> splitProfileLines(std::string_view content);

// Blanks (space, tab, vertical tab, form feed) dropped at both ends.
std::string_view trimProfileBlanks(std::string_view text);

// The name of a section line "[name]", blanks around it dropped; nullopt for any other line.
std::optional<std::string_view> profileSectionName(std::string_view line);

// The key name of a "key=value" line, blanks dropped; nullopt for a line without "=" or a section line.
std::optional<std::string_view> profileKeyName(std::string_view line);

// The value of a "key=value" line, blanks dropped and one pair of enclosing quotes removed.
std::string_view profileValue(std::string_view line);

// Names compare without regard to ASCII case; the second byte of a GBK character is compared as it is.
bool sameProfileName(std::string_view a, std::string_view b);

} // namespace fenwright::app
