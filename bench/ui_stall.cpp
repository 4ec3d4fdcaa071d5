// The longest stall of the desktop program's event loop while "添加到列表" crawls a 36-page shop from marketsim
// answering every request after 50 ms. A 1 ms timer measures the gaps between its ticks; goal: under 50 ms.
#include "app/settings_io.h"
#include "itemlist/collect_mode.h"
#include "marketsim/catalogue.h"
#include "marketsim/roles.h"
#include "marketsim/server.h"
#include "ui/address_edit.h"
#include "ui/app_context.h"
#include "ui/collect_tab.h"
#include "ui/main_window.h"
#include "ui/page_range_dialog.h"
#include "ui/skin.h"
#include "ui/startup.h"
#include "ui/web_setup.h"
#include "web/fetch_wait.h"
#include "web/net_config.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace fenwright;

constexpr int kLatencyMilliseconds = 50;
constexpr int kPages = 36;
constexpr qint64 kGiveUpMilliseconds = 120000;

// options.ini: the fresh settings with every server role and the [NET] trust and names pointed at marketsim.
void writeSettings(const std::filesystem::path& dataFolder, const marketsim::Server& server, std::string resolve) {
    std::string text = app::freshSettingsText() + "[HOSTS]\r\n";
    for (const auto& [role, host] : marketsim::roleHosts()) {
        text += role + "=" + server.baseUrl(host) + "\r\n";
    }
    text += "[NET]\r\ncaFile=" + server.caFile().string() + "\r\nresolve=" + resolve + "\r\n";
    const auto file = app::settingsFilePath(dataFolder);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string shopAddress(const marketsim::Server& server) {
    const marketsim::Catalogue catalogue(1);
    const auto& shops = catalogue.shops();
    const auto shop = std::find_if(shops.begin(), shops.end(), [](const marketsim::Shop& candidate) {
        return candidate.index == marketsim::Catalogue::kShopThirtySixPages;
    });
    return "http://" + shop->host + ":" + std::to_string(server.port()) + "/";
}

// Answers the page-range window with pages 1 to 36 as soon as it opens; counts the answers.
void answerPageRanges(QObject* owner, int& answered) {
    auto* poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, [&answered] {
        if (auto* dialog = qobject_cast<ui::PageRangeDialog*>(QApplication::activeModalWidget())) {
            dialog->startBox()->setText(QStringLiteral("1"));
            dialog->endBox()->setText(QString::number(kPages));
            dialog->okButton()->click();
            ++answered;
        }
    });
    poll->start(5);
}

} // namespace

int main(int argc, char** argv) {
    const auto folder = std::filesystem::temp_directory_path() / ("fenwright-ui-stall-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "sim");
    marketsim::ServerOptions serverOptions;
    serverOptions.stateDir = folder / "sim";
    serverOptions.latency = std::chrono::milliseconds(kLatencyMilliseconds);
    marketsim::Server server(serverOptions);
    server.start();
    const std::vector<std::string> resolve = server.resolveEntries();
    std::string resolveText;
    for (const std::string& entry : resolve) {
        resolveText += (resolveText.empty() ? "" : ",") + entry;
    }
    writeSettings(folder, server, resolveText);
    web::setNetConfig({server.caFile().string(), resolve});
    ui::applyResolveToWebEngine(resolve);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    web::markUiThread(true);

    qint64 longestStall = 0;
    qint64 longestStallAt = 0;
    int pageRangeAnswers = 0;
    qint64 crawlMilliseconds = -1;
    std::size_t rows = 0;
    {
        ui::Skin skin;
        ui::AppContext context(folder);
        ui::MainWindow window(context, skin);
        ui::StartupOptions startup;
        startup.splashPauseMilliseconds = 0;
        startup.downloadBrandWords = false;
        ui::runStartup(context, skin, window, startup);
        window.switchMode(itemlist::CollectMode::Shop);
        context.addressBox.setText(shopAddress(server));
        window.collectTab()->addressEdit()->showBoxText();
        answerPageRanges(&window, pageRangeAnswers);

        // a loop of its own: quitting the application would close the main window, which asks before it ends
        QEventLoop loop;
        QElapsedTimer clock;
        qint64 lastTick = 0;
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            if (now - lastTick > longestStall) {
                longestStall = now - lastTick;
                longestStallAt = now;
            }
            lastTick = now;
            if (!context.intake.running() || now > kGiveUpMilliseconds) {
                crawlMilliseconds = now;
                loop.quit();
            }
        });
        clock.start();
        window.collectTab()->addButton()->click();
        ticks.start(1);
        loop.exec();
        context.intake.wait();
        rows = context.items.rowCount();
    }
    server.stop();
    std::filesystem::remove_all(folder);

    std::printf("ui_stall: %d-page shop crawl, %d ms latency per request\n", kPages, kLatencyMilliseconds);
    std::printf("  page-range windows:      %d answered with 1-%d\n", pageRangeAnswers, kPages);
    std::printf("  rows listed:             %zu\n", rows);
    std::printf("  crawl time:              %.2f s\n", static_cast<double>(crawlMilliseconds) / 1000.0);
    std::printf("  longest UI stall:        %lld ms, ending %lld ms after the click (goal: under 50 ms)\n",
                static_cast<long long>(longestStall), static_cast<long long>(longestStallAt));
    return 0;
}
