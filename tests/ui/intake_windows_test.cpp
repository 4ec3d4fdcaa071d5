/*
 * UI tests for how addresses and page ranges reach the item list: the multi-address window, the
 * page-range window, shop crawls over the simulator and a range question asked from another
 * thread. IntakeWindows starts the simulator with fresh settings. It hands the simulator's CA file
 * and name resolution to the web layer before the program starts. Each test registers its dialog
 * handler with whenModalOpens before the action that opens the dialog.
 */
#include "app/net_settings.h"
#include "app/profile_file.h"
#include "app/settings_io.h"
#include "marketsim/catalogue.h"
#include "program_fixture.h"
#include "support/sim_fixture.h"
#include "ui/address_edit.h"
#include "ui/collect_tab.h"
#include "ui/item_list_model.h"
#include "ui/multi_address_dialog.h"
#include "ui/page_range_dialog.h"
#include "ui/qt_text.h"
#include "web/net_config.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <functional>
#include <thread>

namespace fenwright::ui::testing {
namespace {

class IntakeWindows : public ProgramFixture {
protected:
    testsupport::SimFixture sim{{}, app::freshSettingsText()};

    void SetUp() override {
        const auto net = app::loadNetSettings(app::ProfileFile(sim.optionsFile()));
        // The net settings are applied before startProgram, so the program's requests use the
        // simulator's certificate and name resolution.
        web::setNetConfig({net.caFile, net.resolve});
        startProgram(sim.dataDir());
    }
    // TearDown blocks until the intake's work has ended, before the fixture's members go away.
    void TearDown() override { context->intake.wait(); }

    std::string itemAddress(std::size_t position) {
        // position indexes the one-page shop's items; at() throws for a position past the last
        // item.
        const auto items = marketsim::Catalogue(1).itemsOfShop(marketsim::Catalogue::kShopOnePage);
        return sim.roleUrl("item") + "/item.htm?id=" + std::to_string(items.at(position).id);
    }
};

TEST_F(IntakeWindows, PastedLinesWithAnEmptyLineBecomeTwoRows) {
    const std::string first = itemAddress(0);
    const std::string second = itemAddress(1);
    QString status;
    whenModalOpens<MultiAddressDialog>([&](MultiAddressDialog* dialog) {
        // The empty line between the two addresses is counted by the status line as a third line,
        // yet only two rows come of it.
        dialog->editor()->setPlainText(QString::fromStdString(first + "\n\n" + second));
        status = dialog->statusLine()->text();
        dialog->saveButton()->click();
    });
    QTest::mouseDClick(window->collectTab()->addressEdit(), Qt::LeftButton);

    EXPECT_EQ(status, u8q(u8"当前共：[3]行"));
    EXPECT_EQ(window->collectTab()->addressEdit()->text(), u8q(u8"已粘贴多行地址"));
    window->collectTab()->addButton()->click();

    // The timeout is 20 s because each row comes from a fetch against the simulator. Column 2
    // holds the address and column 0 must not be empty.
    ASSERT_TRUE(waitUntil([&] { return window->collectTab()->listModel()->rowCount() == 2; }, 20000));
    ItemListModel* model = window->collectTab()->listModel();
    EXPECT_EQ(model->index(0, 2).data().toString().toStdString(), first);
    EXPECT_EQ(model->index(1, 2).data().toString().toStdString(), second);
    EXPECT_FALSE(model->index(0, 0).data().toString().isEmpty());
    EXPECT_EQ(window->collectTab()->countLabel()->text(), QStringLiteral("2"));
    // The test waits for the list's completion line in the log, so the job has finished reporting
    // before the test ends.
    ASSERT_TRUE(waitUntil([&] { return context->log.text().find("宝贝列表完成") != std::string::npos; }));
}

TEST_F(IntakeWindows, ReopeningTheMultiAddressWindowShowsTheStoredLinesAndCancelKeepsThem) {
    // The text is stored with CRLF. The editor shows it with LF, and cancelling after clearing the
    // editor must leave the stored CRLF text untouched.
    context->addressBox.saveMultiAddressText("a\r\nb");
    QString shown;
    whenModalOpens<MultiAddressDialog>([&](MultiAddressDialog* dialog) {
        shown = dialog->editor()->toPlainText();
        dialog->editor()->clear();
        dialog->cancelButton()->click();
    });
    window->openMultiAddressWindow();
    EXPECT_EQ(shown, QStringLiteral("a\nb"));
    EXPECT_EQ(context->addressBox.pastedAddresses(), "a\r\nb");
}

// The listing has 50 pages. End minus start may be at most 35: 45−10=35 is accepted, while
// 46−10=36 is rejected. A start equal to the page count, an end before the start, and a non-number
// are all rejected. Each rejection's message must match its text exactly.
TEST(PageRangeWindow, AcceptsOnlyARangeOfAtMostThirtySixPagesWithinTheListing) {
    const struct {
        const char* name;
        const char8_t* start;
        const char8_t* end;
        bool accepted;
        const char8_t* message;
    } cases[] = {
        {"35 apart", u8"10", u8"45", true, u8""},
        {"36 apart", u8"10", u8"46", false, u8"超始页大于结束页或间隔大于35页！请修改！"},
        {"start at the page count", u8"50", u8"50", false, u8"起始页或结束页输入有误！请修改！"},
        {"end before start", u8"20", u8"10", false, u8"超始页大于结束页或间隔大于35页！请修改！"},
        {"not a number", u8"x", u8"10", false, u8"起始页或结束页输入有误！请修改！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageRangeDialog dialog({"待列出宝贝数量太多！", "text", 50, ""});
        dialog.show();
        EXPECT_FALSE(dialog.messageLine()->isVisible());
        dialog.startBox()->setText(u8q(c.start));
        dialog.endBox()->setText(u8q(c.end));
        dialog.okButton()->click();
        // An accepted range yields a value and hides both the dialog and the message line. A
        // rejected one keeps the dialog open with the message showing.
        EXPECT_EQ(dialog.range().has_value(), c.accepted);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        EXPECT_EQ(dialog.messageLine()->isVisible(), !c.accepted);
        EXPECT_EQ(dialog.messageLine()->text(), c.accepted ? QString() : u8q(c.message));
    }
}

// A valid range, 1 to 30, is typed in each case, so the test shows that leaving without OK still
// gives Rejected and no range.
TEST(PageRangeWindow, CloseBoxAndEscapeCancel) {
    const struct {
        const char* name;
        std::function<void(PageRangeDialog&)> leave;
    } ways[] = {
        {"close box", [](PageRangeDialog& dialog) { dialog.close(); }},
        {"Escape", [](PageRangeDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        PageRangeDialog dialog({"caption", "text", 50, ""});
        dialog.show();
        dialog.startBox()->setText(QStringLiteral("1"));
        dialog.endBox()->setText(QStringLiteral("30"));
        way.leave(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.range().has_value()) << "a range typed but not confirmed is no range";
    }
}

// Shop mode over the simulator: what the seller sees of a crawl's range question and of 停止.
class CrawlWindows : public IntakeWindows {
protected:
    // Shop mode is switched on before the address is set. The host is built from the shop number
    // and the simulator's port.
    void addShop(int shop) {
        window->switchMode(itemlist::CollectMode::Shop);
        context->addressBox.setText("https://shop" + std::to_string(shop) +
                                    ".sim.test:" + std::to_string(sim.server().port()) + "/index.htm");
        window->collectTab()->addButton()->click();
    }
    QPushButton* stopButton() const { return window->collectTab()->stopButton(); }
};

TEST_F(CrawlWindows, ClosingTheRangeWindowCancelsTheAdd) {
    // The handler closes the range window as soon as it opens. The add must then end with no rows,
    // one cancel line and no listing page read.
    whenModalOpens<PageRangeDialog>([](PageRangeDialog* dialog) { dialog->close(); });
    addShop(marketsim::Catalogue::kShopFiftyPages);
    ASSERT_TRUE(waitUntil([&] { return !context->intake.running(); }, 20000));
    EXPECT_EQ(context->items.rowCount(), 0u);
    EXPECT_EQ(countInLog(u8"  已取消添加：没有输入页码范围，未列出宝贝"), 1);
    EXPECT_EQ(countInLog(u8"读取成功"), 0) << "no listing page was fetched";
}

// 停止 and Escape stop a crawl where it stands; the rows of the pages read stay, and 停止 is the job's again.
TEST_F(CrawlWindows, StopOrEscapeStopsARunningCrawlKeepingTheRowsRead) {
    constexpr int kPages = 20;
    // The 150 ms latency on every page keeps the twenty-page crawl running long enough for the
    // stop to land partway through.
    sim.server().setLatency(std::chrono::milliseconds(150));
    const struct {
        const char* name;
        std::function<void()> stop;
    } ways[] = {
        {"停止", [this] { stopButton()->click(); }},
        {"Escape", [this] { QTest::keyClick(window.get(), Qt::Key_Escape); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        context->items.clear();
        EXPECT_FALSE(stopButton()->isEnabled());
        // The log grows across both ways, so the count of stop lines is taken before each crawl
        // and compared with one more afterwards.
        const int stoppedBefore = countInLog(u8"已停止列出宝贝");
        addShop(marketsim::Catalogue::kShopTwentyPages);
        EXPECT_TRUE(stopButton()->isEnabled());
        const int readBefore = countInLog(u8"读取成功");
        // The stop waits until at least one page has been read, so rows are greater than zero. The
        // upper bound below checks that not every page's items came in.
        ASSERT_TRUE(waitUntil([&] { return countInLog(u8"读取成功") > readBefore; }, 20000));
        way.stop();
        ASSERT_TRUE(waitUntil([&] { return !context->intake.running() && !stopButton()->isEnabled(); }, 20000));
        EXPECT_EQ(countInLog(u8"已停止列出宝贝"), stoppedBefore + 1);
        const std::size_t rows = context->items.rowCount();
        EXPECT_GT(rows, 0u);
        EXPECT_LT(rows, static_cast<std::size_t>(kPages * marketsim::Catalogue::kItemsPerListingPage));
        const std::string log = context->log.text();
        // rfind picks the latest stop line. Its tail must name the page count and the number of
        // rows actually kept.
        const std::string stopped = log.substr(log.rfind("已停止列出宝贝"));
        EXPECT_NE(
            stopped.find("/" + std::to_string(kPages) + " 页，列表中共有：  " + std::to_string(rows) + "  个宝贝"),
            std::string::npos);
    }
}

TEST(ConcurrentPageRangeAsk, AnswersTheIntakeThreadFromTheWindowThread) {
    QWidget owner;
    const itemlist::PageRangeAsk ask = pageRangeAskOn(&owner);
    whenModalOpens<PageRangeDialog>([](PageRangeDialog* dialog) {
        dialog->startBox()->setText(QStringLiteral("3"));
        dialog->endBox()->setText(QStringLiteral("30"));
        dialog->okButton()->click();
    });
    std::optional<itemlist::PageRange> answer;
    // The flag is atomic because the intake thread writes it while the test thread reads it inside
    // waitUntil.
    std::atomic<bool> answered{false};
    std::thread intake([&] {
        answer = ask({"caption", "text", 40, ""});
        answered = true;
    });
    const bool done = waitUntil([&] { return answered.load(); });
    // The join comes before the ASSERTs, so a failing assertion never returns while the thread is
    // still joinable.
    intake.join();
    ASSERT_TRUE(done);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->start, 3);
    EXPECT_EQ(answer->end, 30);
}

} // namespace
} // namespace fenwright::ui::testing
