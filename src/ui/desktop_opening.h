#pragma once

#include <QString>
#include <filesystem>

namespace fenwright::ui {

struct AppContext;

// Opens a folder, file or address with the desktop's program for it. When no opener can be started (a minimal
// system without xdg-utils), a "提示" message says so and names what was to be opened, so the user can reach
// it by hand. False in that case.
bool openOrExplain(AppContext& context, const std::filesystem::path& target, const QString& what);

} // namespace fenwright::ui
