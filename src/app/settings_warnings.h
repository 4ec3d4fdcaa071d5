#pragma once

#include <string>
#include <vector>

namespace fenwright::app {

class ProfileFile;

// The log lines (GBK) a start owes the user about its settings file: that the file cannot be read as settings (its
// missing keys then take their defaults), and which [NET] resolve entries were left out. Empty when all is well.
std::vector<std::string> settingsWarnings(const ProfileFile& file);

} // namespace fenwright::app
