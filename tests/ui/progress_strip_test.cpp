#include "app/net_settings.h"
#include "app/profile_file.h"
#include "app/settings_io.h"
#include "itemlist/collect_mode.h"
#include "marketsim/catalogue.h"
#include "program_fixture.h"
#include "support/sim_fixture.h"
#include "support/temp_dir.h"
#include "ui/address_edit.h"
#include "ui/collect_tab.h"
#include "ui/job_controller.h"
#include "ui/progress_strip.h"
#include "ui/qt_text.h"
#include "ui/wizard_window.h"
#include "web/net_config.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>
#include <utility>
#include <vector>

namespace fenwright::ui::testing {
namespace {

using marketsim::Catalogue;

marketsim::ServerOptions slowServer() {
    marketsim::ServerOptions options;
    options.latency = std::chrono::milliseconds(30);
    return options;
}

// The bar under the list while a crawl or a job runs, against a simulator slow enough to watch it move.
class ConcurrentProgressStrip : public ProgramFixture {
protected:
    void SetUp() override {
        const auto net = app::loadNetSettings(app::ProfileFile(sim.optionsFile()));
        web::setNetConfig({net.caFile, net.resolve});
        startProgram(sim.dataDir());
        context->settings.setSavePath(saveFolder.path().string());
        context->openWithDesktop = [](const std::filesystem::path&, const OpenDone& done) {
            done(OpenOutcome::Opened, 0);
        };
        QObject::connect(strip()->bar(), &QProgressBar::valueChanged, strip(),
                         [this](int value) { shown.emplace_back(value, strip()->text()->text()); });
    }
    void TearDown() override { endWork(); }
    ProgressStrip* strip() const { return window->collectTab()->progressStrip(); }
    std::vector<int> values() const {
        std::vector<int> result;
        for (const auto& [value, text] : shown) {
            result.push_back(value);
        }
        return result;
    }

    testsupport::SimFixture sim{slowServer(), app::freshSettingsText()};
    testsupport::TempDir saveFolder{"fenwright-packages"};
    std::vector<std::pair<int, QString>> shown; // each value the bar took, with the line beside it then
};

TEST_F(ConcurrentProgressStrip, JobShowsItemsDoneWithSucceededFailedAndTimeLeftThenHides) {
    EXPECT_TRUE(strip()->isHidden());
    const auto items = Catalogue(1).itemsOfShop(Catalogue::kShopOnePage);
    for (std::size_t i = 0; i < 3; ++i) {
        context->items.appendRow({items[i].title, "1.00", "x", std::to_string(items[i].id)});
    }
    context->items.appendRow({"no such item", "1.00", "x", "999999999"});

    whenModalOpens<WizardWindow>([](WizardWindow* wizard) { wizard->confirmButton()->click(); });
    window->collectTab()->generateButton()->click();
    EXPECT_TRUE(waitUntil([&] { return !strip()->isHidden(); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return window->collectTab()->generateButton()->isEnabled(); }, 60000));
    EXPECT_TRUE(waitUntil([&] { return strip()->isHidden(); }));

    EXPECT_EQ(values(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(strip()->bar()->maximum(), 4);
    EXPECT_EQ(shown.front().second, u8q(u8"0/4  成功 0  失败 0"));
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_TRUE(shown[i].second.startsWith(QString::number(i) + QStringLiteral("/4  "))) << i;
        EXPECT_TRUE(shown[i].second.contains(u8q(u8"  剩余 "))) << i;
    }
    EXPECT_TRUE(shown.back().second.startsWith(u8q(u8"4/4  成功 3  失败 1  剩余 0:00")));
}

TEST_F(ConcurrentProgressStrip, CrawlShowsPagesDoneOfTheRangeThenHides) {
    const Catalogue catalogue(1);
    const std::string shop = catalogue.shop(Catalogue::kShopTwentyPages)->host;
    window->switchMode(itemlist::CollectMode::Shop);
    context->addressBox.setText("http://" + shop + ":" + std::to_string(sim.server().port()) + "/");
    window->collectTab()->addressEdit()->showBoxText();

    window->collectTab()->addButton()->click();
    EXPECT_TRUE(waitUntil([&] { return !strip()->isHidden(); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return !context->intake.running() && strip()->isHidden(); }, 60000));

    std::vector<int> expected;
    for (int page = 0; page <= 20; ++page) {
        expected.push_back(page);
    }
    EXPECT_EQ(values(), expected);
    EXPECT_EQ(strip()->bar()->maximum(), 20);
    EXPECT_EQ(shown.back().second, u8q(u8"页 20/20"));
}

// Counts the layout passes a window is asked for.
class LayoutRequests : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) {
            ++count;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The strip keeps its place: showing it as a job starts and hiding it as the job ends move nothing else. A new count
// changes the line alone: the line is sized at once for the widest line the job can show (every count at the
// total), so no item of a long job lays the window out again, and every line is shown whole.
TEST(ProgressStripLayout, NoCountOfAJobNorItsStartOrEndLaysTheWindowOutAgain) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* above = new QLabel(QStringLiteral("the list"), &window);
    auto* strip = new ProgressStrip(&window);
    column->addWidget(above);
    column->addWidget(strip);
    window.resize(900, 300);
    window.show();
    QCoreApplication::processEvents();
    const QRect aboveBefore = above->geometry();
    collect::ProgressFigures figures{1, 1000, 1, 0, std::chrono::seconds(125)};
    strip->showItems(figures);
    QCoreApplication::processEvents();
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(above->geometry(), aboveBefore);
    LayoutRequests requests;
    window.installEventFilter(&requests);
    int clipped = 0;
    for (int done = 2; done <= 1000; ++done) {
        figures.done = done;
        figures.failed = done / 7;
        figures.succeeded = done - figures.failed;
        figures.timeLeft = std::chrono::seconds((1000 - done) * 37); // from ten hours down to nothing
        strip->showItems(figures);
        QCoreApplication::processEvents();
        clipped += strip->text()->width() < strip->text()->sizeHint().width() ? 1 : 0;
    }
    EXPECT_EQ(clipped, 0);
    EXPECT_TRUE(strip->text()->text().startsWith(QStringLiteral("1000/1000")));
    EXPECT_EQ(requests.count, 0);
    strip->finish();
    QCoreApplication::processEvents();
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(above->geometry(), aboveBefore);
}

} // namespace
} // namespace fenwright::ui::testing
