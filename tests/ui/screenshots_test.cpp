#include "app/net_settings.h"
#include "app/profile_file.h"
#include "program_fixture.h"
#include "support/sim_fixture.h"
#include "support/temp_dir.h"
#include "ui/collect_tab.h"
#include "ui/wizard_window.h"
#include "web/net_config.h"

#include <QDir>
#include <QPixmap>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QWebEngineView>

namespace fenwright::ui::testing {
namespace {

// Saves the main window on each tab as PNG files for a person to look at; scripts/screenshot runs it under
// Xvfb with FENWRIGHT_SCREENSHOT_DIR set. Skipped in the ordinary suite.
class Screenshots : public ProgramFixture {
protected:
    testsupport::TempDir data{"fenwright-shots"};
};

TEST_F(Screenshots, EveryTab) {
    const QString folder = qEnvironmentVariable("FENWRIGHT_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "FENWRIGHT_SCREENSHOT_DIR not set";
    }
    QDir().mkpath(folder);
    startProgram(data.path());
    context->items.appendRow(
        {"示例宝贝 夏季新款纯棉短袖T恤", "59.00", "https://item.taobao.com/item.htm?id=1001", "1001"});
    context->items.appendRow({"示例宝贝 简约陶瓷马克杯", "25.50", "https://item.taobao.com/item.htm?id=1002", "1002"});
    context->log.logLine("  宝贝列表完成 【共提取了：  2  个宝贝】");
    ASSERT_TRUE(waitUntil([&] { return window->sidePanelLoaded(); }, 15000));
    const char* names[] = {"collect", "settings", "help"};
    for (int tab = 0; tab < 3; ++tab) {
        window->tabs()->setCurrentIndex(tab);
        QTest::qWait(1500);
        const QString file = folder + QStringLiteral("/main-%1-%2.png").arg(tab + 1).arg(QLatin1String(names[tab]));
        EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
    }
}

// Both tabs of the generation wizard, its browser on the simulator's picture space (never the real one).
TEST_F(Screenshots, WizardTabs) {
    const QString folder = qEnvironmentVariable("FENWRIGHT_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "FENWRIGHT_SCREENSHOT_DIR not set";
    }
    QDir().mkpath(folder);
    testsupport::SimFixture sim;
    const auto net = app::loadNetSettings(app::ProfileFile(sim.optionsFile()));
    web::setNetConfig({net.caFile, net.resolve});
    WizardWindow wizard(sim.roleUrl("pictureSpace"), {});
    QSignalSpy loaded(wizard.browser(), &QWebEngineView::loadFinished);
    wizard.show();
    ASSERT_TRUE(waitUntil([&] { return !loaded.isEmpty(); }, 30000));
    const char* names[] = {"transforms", "upload"};
    for (int tab = 0; tab < 2; ++tab) {
        wizard.tabs()->setCurrentIndex(tab);
        QTest::qWait(1000);
        const QString file = folder + QStringLiteral("/wizard-%1-%2.png").arg(tab + 1).arg(QLatin1String(names[tab]));
        EXPECT_TRUE(wizard.grab().save(file)) << file.toStdString();
    }
    web::setNetConfig({});
}

} // namespace
} // namespace fenwright::ui::testing
