/*
 * The initializer list uses members declared earlier: settingsFile is built from dataFolder, and
 * hosts and pages are loaded from settingsFile. Message boxes open over the active window.
 */
#include "ui/app_context.h"

#include "app/settings_io.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

namespace fenwright::ui {

AppContext::AppContext(std::filesystem::path folder)
    : dataFolder(std::move(folder)), settingsFile(app::settingsFilePath(dataFolder)),
      hosts(app::loadHosts(settingsFile)), pages(app::loadPages(settingsFile)),
      showMessage([](const QString& text, const QString& caption) {
          QMessageBox::information(QApplication::activeWindow(), caption, text);
      }),
      openWithDesktop(startDesktopOpener) {}

} // namespace fenwright::ui
