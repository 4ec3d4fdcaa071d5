#pragma once

#include <filesystem>
#include <string_view>

namespace fenwright::itemlist {

// Opens a file or address with the desktop's default program (xdg-open), started directly without a
// shell so no character of the name is interpreted. False when the opener could not be started.
bool openWithDesktop(const std::filesystem::path& target);

// Whether text is an http or https address: the only kind "用IE打开宝贝链接" hands to the opener.
bool isWebAddress(std::string_view text);
// Opens an item's address in the web browser. The address may come from an imported list file, so
// anything but a web address (a local program or file, an option for the opener) is refused.
bool openWebAddress(std::string_view address);

} // namespace fenwright::itemlist
