#include "app/data_folder.h"
#include "support/temp_dir.h"
#include "ui/qt_translations.h"
#include "ui/web_setup.h"

#include <QApplication>
#include <gtest/gtest.h>

// The windows need one QApplication for the whole run; the browsers send every simulator name to loopback.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    fenwright::ui::applyResolveToWebEngine({"*.sim.test:1:127.0.0.1"});
    // the browsers keep their profile on disk, as the program's do, in a folder of this run
    fenwright::testsupport::TempDir browserData("fenwright-browser");
    const auto browserFolder = fenwright::app::browserProfileFolder(browserData.path());
    if (!browserFolder) {
        return 1;
    }
    fenwright::ui::setWebProfileFolder(*browserFolder);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    // as the program does, so the windows under test show Qt's texts as a user sees them
    fenwright::ui::installQtTranslations(application);
    return RUN_ALL_TESTS();
}
