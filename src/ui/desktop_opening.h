#pragma once

#include <QString>
#include <filesystem>
#include <functional>

namespace fenwright::ui {

struct AppContext;

// How the desktop's opener ended: xdg-open exits 0 when it handed the target on, 3 when no program for it was
// found, other codes when the action failed.
enum class OpenOutcome { Opened, NoOpener, NoHandler, Failed };
using OpenDone = std::function<void(OpenOutcome outcome, int exitCode)>;

// Starts xdg-open on target, directly without a shell so no character of the name is interpreted, and calls done
// on this thread once it has ended (or could not start). Its output is discarded.
void startDesktopOpener(const std::filesystem::path& target, OpenDone done);

// Opens a folder, file or address with the desktop's program for it. When no opener can be started (a minimal
// system without xdg-utils), or the opener finds no program for it or fails, a "提示" message says so and names
// what was to be opened, so the user can reach it by hand.
void openOrExplain(AppContext& context, const std::filesystem::path& target, const QString& what);

} // namespace fenwright::ui
