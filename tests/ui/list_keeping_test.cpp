#include "app/net_settings.h"
#include "app/profile_file.h"
#include "itemlist/list_file.h"
#include "itemlist/list_keeper.h"
#include "marketsim/catalogue.h"
#include "program_fixture.h"
#include "support/sim_fixture.h"
#include "support/temp_dir.h"
#include "text/encoding.h"
#include "ui/collect_tab.h"
#include "ui/item_list_model.h"
#include "ui/list_file_sync.h"
#include "ui/qt_text.h"
#include "web/net_config.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace fenwright::ui::testing {
namespace {

using marketsim::Catalogue;

// Answers the next message box with the button of that caption; its text goes to `shown` when given.
void answerNextBox(const char8_t* caption, QString* shown = nullptr) {
    whenModalOpens<QMessageBox>([caption, shown](QMessageBox* box) {
        if (shown != nullptr) {
            *shown = box->text();
        }
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == u8q(caption)) {
                button->click();
            }
        }
    });
}

std::vector<std::string> idsOf(const std::vector<itemlist::ItemRow>& rows) {
    std::vector<std::string> ids;
    for (const itemlist::ItemRow& row : rows) {
        ids.push_back(row.id);
    }
    return ids;
}

bool logHas(const AppContext& context, const char8_t* utf8) {
    return context.log.text().find(text::utf8ToGbk(reinterpret_cast<const char*>(utf8))) != std::string::npos;
}

// The desktop program and fenwright-cli on one data folder, items from marketsim.
class ListKeeping : public ProgramFixture {
protected:
    void SetUp() override {
        const auto net = app::loadNetSettings(app::ProfileFile(sim.optionsFile()));
        web::setNetConfig({net.caFile, net.resolve});
    }

    testsupport::ProcessResult cli(std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--data-dir", sim.dataDir().string()});
        return sim.run(FENWRIGHT_CLI_PATH, arguments);
    }
    std::string itemAddress(std::int64_t id) const {
        return sim.roleUrl("item") + "/item.htm?id=" + std::to_string(id);
    }
    std::filesystem::path listFile() const { return itemlist::ListKeeper::listFileOf(sim.dataDir()); }
    std::vector<std::string> fileIds() const { return idsOf(itemlist::readListFileStrictly(listFile()).rows); }
    std::vector<std::string> windowIds() const { return idsOf(context->items.rows()); }

    testsupport::SimFixture sim;
    std::vector<marketsim::Item> items = Catalogue(1).itemsOfShop(Catalogue::kShopOnePage);
};

TEST_F(ListKeeping, TheListOutlivesTheProgramAndIsSharedWithTheCommandLine) {
    const std::string id0 = std::to_string(items[0].id);
    const std::string id1 = std::to_string(items[1].id);
    const std::string id2 = std::to_string(items[2].id);
    const std::string id3 = std::to_string(items[3].id);
    ASSERT_EQ(cli({"add", "--mode", "single", itemAddress(items[0].id), itemAddress(items[1].id)}).exitCode, 0);

    // a list built on the command line opens in the window
    startProgram(sim.dataDir());
    std::string fileAtExit;
    window->setExitAction([&] {
        ++exitCalls;
        // the real program ends here at once, without destructors: what the file holds now is what is kept
        fileAtExit = testsupport::TempDir::readFile(listFile());
    });
    EXPECT_EQ(window->collectTab()->listModel()->rowCount(), 2);
    EXPECT_EQ(windowIds(), (std::vector<std::string>{id0, id1}));

    // the window deletes a row while the command line adds one: the file gets both changes, the window shows both
    window->collectTab()->listView()->selectRow(0);
    window->collectTab()->button(u8q(u8"删除"))->click();
    ASSERT_EQ(cli({"add", "--mode", "single", itemAddress(items[2].id)}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return windowIds() == std::vector<std::string>{id1, id2}; }));
    ASSERT_TRUE(waitUntil([&] { return fileIds() == std::vector<std::string>{id1, id2}; }));
    // the merge runs off the window's thread; its outcome is told once it is back
    EXPECT_TRUE(
        waitUntil([&] { return logHas(*context, u8"宝贝列表已被其他程序改动：新增 1 个宝贝，去除 0 个宝贝"); }));

    // a row added in the window just before 退出系统 → 确 定 is in the file when the program ends
    context->items.appendRow({"from the window", "2.00", itemAddress(items[3].id), id3});
    answerNextBox(u8"确 定");
    window->requestExit();
    ASSERT_EQ(exitCalls, 1);
    EXPECT_EQ(idsOf(itemlist::parseListTextStrictly(fileAtExit).rows), (std::vector<std::string>{id1, id2, id3}));

    window.reset();
    context.reset();
    startProgram(sim.dataDir());
    EXPECT_EQ(windowIds(), (std::vector<std::string>{id1, id2, id3}));
    EXPECT_EQ(window->collectTab()->countLabel()->text(), QStringLiteral("3"));
    const testsupport::ProcessResult shown = cli({"list", "show"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("from the window||" + id3), std::string::npos) << shown.out;
}

TEST_F(ListKeeping, ACommandLineDedupeOfTheFileReachesTheWindowWithoutLosingItsNewRows) {
    ASSERT_EQ(cli({"add", "--mode", "single", itemAddress(items[0].id), itemAddress(items[0].id)}).exitCode, 0);
    startProgram(sim.dataDir());
    ASSERT_EQ(window->collectTab()->listModel()->rowCount(), 2);
    context->items.appendRow({"new", "1.00", itemAddress(items[1].id), std::to_string(items[1].id)});
    ASSERT_EQ(cli({"list", "dedupe"}).exitCode, 0);
    const std::vector<std::string> expected{std::to_string(items[0].id), std::to_string(items[1].id)};
    ASSERT_TRUE(waitUntil([&] { return windowIds() == expected && fileIds() == expected; }));
}

std::vector<itemlist::ItemRow> numberedRows(int count) {
    std::vector<itemlist::ItemRow> rows;
    for (int i = 1; i <= count; ++i) {
        const std::string id = std::to_string(1000000 + i);
        rows.push_back({"row " + id, "1.00", "http://x/item.htm?id=" + id, id});
    }
    return rows;
}

// The merge with the list file runs off the window's thread. A job's start waits for one that runs, so the rows
// the job reads by number are all there when it starts and no other program's rows come in until it ends.
TEST(ListFileMerge, AJobsStartWaitsForTheMergeAndNoOtherProgramsRowsComeInWhileItRuns) {
    testsupport::TempDir data{"fenwright-ui"};
    AppContext context(data.path());
    bool jobRunning = false;
    ListFileSync sync(context, [&] { return jobRunning; });
    const std::filesystem::path file = itemlist::ListKeeper::listFileOf(data.path());
    // another program's list
    ASSERT_TRUE(itemlist::writeListFile(file, numberedRows(3000)));
    sync.scheduleSync();
    QElapsedTimer waited;
    waited.start();
    while (!sync.merging() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    ASSERT_TRUE(sync.merging());
    jobRunning = true;
    sync.settle(); // what a job's start does
    const std::size_t atStart = context.items.rowCount();
    EXPECT_EQ(atStart, 3000u);

    ASSERT_TRUE(itemlist::writeListFile(file, numberedRows(3010)));
    sync.scheduleSync();
    QTest::qWait(600);
    EXPECT_EQ(context.items.rowCount(), atStart);

    jobRunning = false;
    sync.scheduleSync();
    EXPECT_TRUE(waitUntil([&] { return context.items.rowCount() == 3010; }));
}

class ListClearing : public ProgramFixture {
protected:
    void SetUp() override { startProgram(data.path()); }
    testsupport::TempDir data{"fenwright-ui"};
};

TEST_F(ListClearing, ClearAsksBeforeEmptyingMoreThanOneRowAndLogsWhatWent) {
    const struct {
        const char* name;
        int rows;
        const char8_t* answer; // nullptr: no question
        int rowsAfter;
        const char8_t* logLine; // nullptr: nothing logged
    } cases[] = {
        {"one row goes without a question", 1, nullptr, 0, u8"  清空列表，去除了 1 个宝贝"},
        {"否 keeps the rows", 3, u8"否", 3, nullptr},
        {"是 empties the list", 3, u8"是", 0, u8"  清空列表，去除了 3 个宝贝"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        context->items.replaceRows({});
        for (int i = 0; i < c.rows; ++i) {
            context->items.appendRow(
                {"row " + std::to_string(i), "1", "http://x/" + std::to_string(i), std::to_string(i + 1)});
        }
        const std::string logBefore = context->log.text();
        QString question;
        if (c.answer != nullptr) {
            answerNextBox(c.answer, &question);
        }
        window->collectTab()->button(u8q(u8"清空"))->click();
        EXPECT_EQ(question.isEmpty(), c.answer == nullptr);
        if (c.answer != nullptr) {
            EXPECT_EQ(question, u8q(u8"确定清空列表中的全部 3 个宝贝吗？"));
        }
        EXPECT_EQ(context->items.rowCount(), static_cast<std::size_t>(c.rowsAfter));
        const std::string added = context->log.text().substr(logBefore.size());
        if (c.logLine == nullptr) {
            EXPECT_EQ(added, "");
        } else {
            EXPECT_NE(added.find(text::utf8ToGbk(reinterpret_cast<const char*>(c.logLine))), std::string::npos);
        }
        window->listFileSync()->saveNow();
        EXPECT_EQ(itemlist::readListFileStrictly(itemlist::ListKeeper::listFileOf(data.path())).rows.size(),
                  static_cast<std::size_t>(c.rowsAfter));
    }
}

} // namespace
} // namespace fenwright::ui::testing
