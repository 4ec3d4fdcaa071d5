/*
 * Opens the review window either on a given package or on one the user picks, building its setup
 * from the settings file's limits and this run's brand words.
 */
#include "ui/review_opening.h"

#include "collect/package_path.h"
#include "package/review_limits.h"
#include "text/edge_text.h"
#include "ui/app_context.h"
#include "ui/qt_text.h"
#include "ui/review_window.h"

#include <QDir>
#include <QFileDialog>

namespace fenwright::ui {

QString reviewCommandCaption() {
    return u8q(u8"查看数据包");
}

ReviewWindow* openReviewWindow(AppContext& context, const std::filesystem::path& csv, QWidget* parent) {
    ReviewSetup setup{package::readReviewLimits(context.settingsFile), *context.brandWords.words()};
    auto* window = new ReviewWindow(std::move(setup), parent);
    // Loading runs in the background; the window shows before it ends.
    window->openPackage(csv);
    window->show();
    return window;
}

ReviewWindow* chooseAndReview(AppContext& context, QWidget* parent) {
    const std::string folder = collect::defaultPackageFolder(context.settings.savePath(), collect::desktopFolder());
    // Falls back to the home folder when no package folder is known; a cancelled dialog gives an
    // empty name and nullptr.
    const QString start = folder.empty() ? QDir::homePath() : toQString(folder);
    const QString chosen =
        QFileDialog::getOpenFileName(parent, reviewCommandCaption(), start, u8q(u8"淘宝助理数据包 (*.csv)"));
    if (chosen.isEmpty()) {
        return nullptr;
    }
    return openReviewWindow(context, toFilePath(chosen), parent);
}

} // namespace fenwright::ui
