/*
 * Runs the main window's start-up as one fixed synchronous sequence on the GUI thread, reporting
 * progress on a splash window that lives only for the call. processEvents is called at chosen
 * points so the splash can repaint between the blocking steps. The function bar is wired to
 * window.runFunctionItem, and the log's initial text is taken from the side panel's page once it
 * has loaded, whether that happened before or after the window is shown.
 */
#include "ui/startup.h"

#include "app/file_io.h"
#include "app/settings_io.h"
#include "app/settings_warnings.h"
#include "text/markers.h"
#include "ui/app_context.h"
#include "ui/function_bar.h"
#include "ui/icons.h"
#include "ui/main_window.h"
#include "ui/processor_affinity.h"
#include "ui/qt_text.h"
#include "ui/skin.h"
#include "ui/splash_window.h"
#include "ui/tray_controller.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTabWidget>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace fenwright::ui {

namespace {

constexpr int kItemWidth = 65;
constexpr int kItemHeight = 58;
constexpr int kWindowHeight = 700;
constexpr int kTabHeight = 466;

void setUpFunctionBar(MainWindow& window) {
    FunctionBar* bar = window.functionBar();
    bar->attach(kItemWidth, kItemHeight, Qt::white, QColor(179, 71, 24));
    // The window is captured by reference, so it must outlive the bar's handler; numbers with no
    // function item are ignored.
    bar->setClickHandler([&window](int number) {
        if (const std::optional<FunctionItem> item = functionItemAt(number)) {
            window.runFunctionItem(*item);
        }
    });
    // Captions are indexed by barNumber - 1, so bar numbers start at 1 and this order must follow
    // the numbering of kFunctionItems.
    const char8_t* captions[] = {u8"单个采集", u8"列表采集", u8"店铺采集", u8"下载配置", u8"使用帮助", u8"退出系统"};
    for (const FunctionItem item : kFunctionItems) {
        bar->addItem(functionIcon(item), u8q(captions[barNumber(item) - 1]));
    }
    // the exit item stands apart
    bar->addSeparator(barNumber(FunctionItem::Help));
    bar->setSelectedItem(barNumber(FunctionItem::Single));
}

// The log starts with the first HTML comment of the side panel, read once its page has loaded.
void startLogFromSidePanel(AppContext& context, MainWindow& window) {
    QWebEngineView* side = window.sidePanel();
    // The QPointer lets a late call skip a page that has been deleted; toHtml answers
    // asynchronously and its callback holds context by reference, so the context must outlive that
    // reply.
    auto readComment = [&context, page = QPointer<QWebEnginePage>(side->page())] {
        if (!page) {
            return;
        }
        page->toHtml([&context](const QString& html) {
            context.log.setInitialText(text::textBetween(toGbk(html), "<!--", "-->"));
        });
    };
    // A page that has already loaded will not emit loadFinished again, so it is read at once.
    if (window.sidePanelLoaded()) {
        readComment();
        return;
    }
    // The shared connection lets the slot disconnect itself, so only the first loadFinished reads
    // the comment and later reloads do not reset the log's initial text.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(side, &QWebEngineView::loadFinished, side, [connection, readComment](bool) {
        QObject::disconnect(*connection);
        readComment();
    });
}

} // namespace

void runStartup(AppContext& context, Skin& skin, MainWindow& window, const StartupOptions& options) {
    skin.adjustHsv(Skin::kStartupShift);
    SplashWindow splash;
    splash.show();
    window.loadPages();
    splash.setStatus(u8q(u8"正在连接服务器--"));
    // Lets the splash paint before the file work below blocks the thread.
    QCoreApplication::processEvents();
    const std::filesystem::path settingsFile = app::settingsFilePath(context.dataFolder);
    // files of writers killed between their write and their rename
    app::removeStaleTemporaries(context.dataFolder);
    // Stale temporaries are removed in the settings file's own folder as well as in the data
    // folder.
    app::removeStaleTemporaries(settingsFile.parent_path());
    app::writeFreshSettingsFile(settingsFile);
    splash.setProgress(65);
    window.switchMode(itemlist::CollectMode::Single);
    window.resize(window.width(), kWindowHeight);
    window.tabs()->setFixedHeight(kTabHeight);
    // The header strip draws itself, so the skin has nothing to leave out there.
    splash.setProgress(85);
    setUpFunctionBar(window);
    app::loadSettings(context.settingsFile, context.settings);
    for (const std::string& warning : app::settingsWarnings(context.settingsFile)) {
        context.log.logLine(warning);
    }
    window.tray()->install();
    splash.setProgress(100);
    QCoreApplication::processEvents();
    // The pause blocks the GUI thread while the splash still shows the full bar.
    QThread::msleep(static_cast<unsigned long>(options.splashPauseMilliseconds));
    splash.close();
    window.show();
    // Called after show, so a page that loaded meanwhile is read at once and otherwise on its
    // first load.
    startLogFromSidePanel(context, window);
    if (options.bindProcessor) {
        bindToFirstProcessor();
    }
    if (options.downloadBrandWords) {
        context.brandWordDownload.start(context.hosts.vendor);
    }
}

} // namespace fenwright::ui
