#pragma once

#include <filesystem>

namespace fenwright::itemlist {

// Opens a file or address with the desktop's default program (xdg-open), started directly without a
// shell so no character of the name is interpreted. False when the opener could not be started.
bool openWithDesktop(const std::filesystem::path& target);

} // namespace fenwright::itemlist
