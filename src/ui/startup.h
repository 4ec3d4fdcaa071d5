#pragma once

namespace fenwright::ui {

struct AppContext;
class MainWindow;
class Skin;

struct StartupOptions {
    int splashPauseMilliseconds = 300;
    bool bindProcessor = true;
    bool downloadBrandWords = true;
};

// The start-up of the main window in its fixed order: skin, splash, pages, stale temporaries removed, fresh
// settings file, single-item mode, sizes, function bar, settings into the controls (and what is wrong with the
// file into the log), tray, the window shown, the log's first
// text from the side panel, processor binding, brand words in the background.
void runStartup(AppContext& context, Skin& skin, MainWindow& window, const StartupOptions& options = {});

} // namespace fenwright::ui
