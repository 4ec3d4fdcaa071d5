#include "app/hosts.h"
#include "app/profile_file.h"
#include "collect/job_fixture.h"
#include "collect/job_journal.h"
#include "collect/page_fields.h"
#include "collect/staged_pipeline.h"
#include "marketsim/block_gate.h"
#include "marketsim/catalogue.h"
#include "marketsim/roles.h"
#include "marketsim/router.h"
#include "support/sim_fixture.h"
#include "support/text_count.h"
#include "text/encoding.h"
#include "web/net_config.h"

#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>

namespace fenwright::collect {
namespace {

using testsupport::occurrences;

int visitsOf(const FakePipeline& pipeline, const std::string& id) {
    int count = 0;
    for (const auto& visit : pipeline.visits()) {
        count += visit.id == id;
    }
    return count;
}

JobSettings pacedSettings(int blockFailures, int blockWaits) {
    JobSettings settings;
    settings.pacing.blockFailures = blockFailures;
    settings.pacing.blockWaitMs = 5;
    settings.pacing.blockWaits = blockWaits;
    return settings;
}

// A verification page pauses the job once, the front end's wait is logged, and the item is tried again.
TEST(ConcurrentJobBlock, AVerificationPagePausesTheJobWhichWaitsAndTriesTheItemAgain) {
    JobFixture f;
    std::vector<BlockNotice> notices;
    f.onBlock = [&notices](const BlockNotice& notice) {
        notices.push_back(notice);
        return BlockDecision{BlockAction::Wait, std::chrono::milliseconds(20)};
    };
    f.makeJob();
    f.addRows(6);
    f.pipeline->blockedVisits["50003"] = 1;
    ASSERT_TRUE(f.job().prepare({}).ready);
    ASSERT_TRUE(f.job().start(pacedSettings(5, 3)));
    f.job().wait();
    EXPECT_EQ(f.observer.summaries().back().succeeded, 6);
    EXPECT_EQ(visitsOf(*f.pipeline, "50003"), 2);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].sign, BlockSign::Verification);
    EXPECT_EQ(notices[0].waitsSoFar, 0);
    EXPECT_EQ(occurrences(f.log(), "  检测到访问受限（宝贝页面变成了验证页面），采集已暂停\r\n"), 1u) << f.log();
    EXPECT_EQ(occurrences(f.log(), "  等待 0 秒后继续采集（第 1 次等待）\r\n"), 1u) << f.log();
    EXPECT_EQ(f.observer.itemsDone(), 6) << "the blocked visit is no item done";
}

// A front end that holds the job while it asks: both workers stand still until it resumes them, and the job then
// collects every item, the blocked one again.
TEST(ConcurrentJobBlock, AHeldBlockKeepsTheJobPausedUntilTheFrontEndResumesIt) {
    JobFixture f;
    std::mutex mutex;
    std::condition_variable noticed;
    int notices = 0;
    f.onBlock = [&](const BlockNotice&) {
        std::lock_guard lock(mutex);
        ++notices;
        noticed.notify_all();
        return BlockDecision{BlockAction::Hold, {}};
    };
    f.makeJob();
    f.addRows(6);
    f.pipeline->blockedVisits = {{"50002", 1}};
    ASSERT_TRUE(f.job().prepare({}).ready);
    ASSERT_TRUE(f.job().start({}));
    {
        std::unique_lock lock(mutex);
        noticed.wait(lock, [&] { return notices > 0; });
    }
    f.job().waitUntilWorkersHeld(2);
    const std::size_t visits = f.pipeline->visits().size();
    EXPECT_TRUE(f.job().isRunning());
    EXPECT_TRUE(f.job().isPaused());
    EXPECT_LT(visits, 7u) << "items were still to come when the block was noticed";
    f.job().resume();
    f.job().wait();
    const JobSummary summary = f.observer.summaries().at(0);
    EXPECT_EQ(summary.end, JobEnd::Completed);
    EXPECT_EQ(summary.succeeded, 6);
    EXPECT_EQ(visitsOf(*f.pipeline, "50002"), 2);
}

// Without a front end's answer the job backs off, each wait twice the last; past the last it ends as blocked,
// writing nothing and keeping the journal.
TEST(ConcurrentJobBlock, ABlockThatLastsEndsTheJobAfterTheLastWaitAndKeepsTheJournal) {
    JobFixture f;
    f.addRows(2);
    // the marketplace blocks every page
    f.pipeline->blockedVisits = {{"50001", 1000}, {"50002", 1000}};
    ASSERT_TRUE(f.job().prepare({}).ready);
    JobSettings settings = pacedSettings(5, 2);
    settings.pacing.blockWaitMs = 200;
    ASSERT_TRUE(f.job().start(settings));
    f.job().wait();
    const JobSummary summary = f.observer.summaries().back();
    EXPECT_EQ(summary.end, JobEnd::Blocked);
    EXPECT_FALSE(summary.packageWritten);
    EXPECT_EQ(summary.error, "访问受限（宝贝页面变成了验证页面），采集已停止，可继续采集");
    EXPECT_NE(f.log().find("  等待 0.2 秒后继续采集（第 1 次等待）\r\n"), std::string::npos) << f.log();
    EXPECT_NE(f.log().find("  等待 0.4 秒后继续采集（第 2 次等待）\r\n"), std::string::npos) << f.log();
    EXPECT_EQ(occurrences(f.log(), "等待）"), 2u);
    EXPECT_EQ(occurrences(f.log(), "采集已暂停"), 1u) << "one block, logged once";
    EXPECT_NE(f.log().find("  访问受限未解除，采集停止；已采集的宝贝保存在采集记录中，可继续采集"), std::string::npos);
    EXPECT_GE(visitsOf(*f.pipeline, "50001"), 2) << "tried again after a wait";
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(text::gbkToUtf8(f.expectedDefaultPath()))));
    const auto journal = readJournal(journalPathOf(f.expectedDefaultPath()));
    EXPECT_TRUE(journal) << "the journal stays for a resumed job";
    EXPECT_EQ(f.list.rowCount(), 2u);
}

// Items that fail one after another on a quick answer count as a block once there are blockFailures of them;
// a slower failure or a success breaks the run.
TEST(ConcurrentJobBlock, QuickFailuresInARowCountAsABlockAndAreTriedAgain) {
    const struct {
        const char* name;
        int blockFailures;
        int expectedVisits;
        int expectedSucceeded;
    } cases[] = {
        {"two in a row with a limit of two", 2, 4, 2},
        {"two in a row with a limit of three", 3, 2, 0},
    };
    for (const auto& c : cases) {
        JobFixture f;
        f.addRows(2);
        f.pipeline->quickFailureVisits = {{"50001", 1}, {"50002", 1}};
        ASSERT_TRUE(f.job().prepare({}).ready);
        ASSERT_TRUE(f.job().start(pacedSettings(c.blockFailures, 3)));
        f.job().wait();
        EXPECT_EQ(f.pipeline->visits().size(), static_cast<std::size_t>(c.expectedVisits)) << c.name;
        EXPECT_EQ(f.observer.summaries().back().succeeded, c.expectedSucceeded) << c.name;
        EXPECT_EQ(occurrences(f.log(), "  检测到访问受限（连续多个宝贝很快失败），采集已暂停"),
                  c.expectedSucceeded == 2 ? 1u : 0u)
            << c.name << f.log();
    }
}

// Pages without item from the item host after items were read: two of them, or one beside another quick failure,
// are a block of a page the job does not know; the job pauses once, says so, and collects every item in the end.
TEST(ConcurrentJobBlock, PagesWithoutItemAfterReadItemsAreABlockAndAreTriedAgain) {
    const struct {
        const char* name;
        std::map<std::string, int> noItemVisits;
        std::map<std::string, int> quickFailureVisits;
    } cases[] = {
        {"pages without item from the third item on", {{"50003", 1}, {"50004", 1}, {"50005", 1}, {"50006", 1}}, {}},
        {"a page without item and a quick failure beside it", {{"50003", 1}}, {{"50004", 1}}},
    };
    for (const auto& c : cases) {
        JobFixture f;
        std::vector<BlockSign> signs;
        // the fifth item waits for the block: read before it, it would tell of a deleted third item
        f.onBlock = [&f, &signs](const BlockNotice& notice) {
            f.pipeline->release("50005");
            signs.push_back(notice.sign);
            return BlockDecision{BlockAction::Wait, std::chrono::milliseconds(5)};
        };
        f.makeJob();
        f.addRows(6);
        f.pipeline->noItemVisits = c.noItemVisits;
        f.pipeline->quickFailureVisits = c.quickFailureVisits;
        f.pipeline->hold("50005");
        ASSERT_TRUE(f.job().prepare({}).ready);
        JobSettings settings = pacedSettings(5, 3);
        settings.hosts.item = "https://item.sim.test";
        ASSERT_TRUE(f.job().start(settings));
        f.job().wait();
        EXPECT_EQ(f.observer.summaries().back().succeeded, 6) << c.name << f.log();
        ASSERT_FALSE(signs.empty()) << c.name;
        EXPECT_EQ(signs.front(), BlockSign::NoItem) << c.name;
        EXPECT_EQ(occurrences(f.log(), "  检测到访问受限（item.sim.test 返回的页面中没有宝贝），采集已暂停\r\n"), 1u)
            << c.name << f.log();
        for (const auto& [id, visits] : c.noItemVisits) {
            EXPECT_EQ(visitsOf(*f.pipeline, id), 2) << c.name << ": " << id << " tried again after the block";
        }
        EXPECT_EQ(f.observer.itemsDone(), 6) << c.name << ": an item tried again is done once";
    }
}

// A deleted item whose page holds no item fails alone between read items, also as the last item, without a
// pause; two of them side by side look like a block, are tried once more after it and then fail alone.
TEST(ConcurrentJobBlock, DeletedItemsFailAloneAndAreTriedAtMostOnceMore) {
    const struct {
        const char* name;
        std::vector<std::string> deleted;
        int expectedVisits;
        std::size_t expectedPauses;
    } cases[] = {
        {"one in the middle", {"50003"}, 1, 0},
        {"the last one", {"50006"}, 1, 0},
        {"two side by side", {"50003", "50004"}, 2, 1},
    };
    for (const auto& c : cases) {
        JobFixture f;
        f.onBlock = [&f](const BlockNotice&) {
            f.pipeline->release("50005");
            return BlockDecision{BlockAction::Wait, std::chrono::milliseconds(5)};
        };
        f.makeJob();
        f.addRows(6);
        if (c.expectedPauses != 0) {
            // the fifth item waits for the block: read before the fourth, it would leave the third alone
            f.pipeline->hold("50005");
        }
        for (const std::string& id : c.deleted) {
            f.pipeline->noItemVisits[id] = 1000;
        }
        ASSERT_TRUE(f.job().prepare({}).ready);
        ASSERT_TRUE(f.job().start(pacedSettings(5, 3)));
        f.job().wait();
        const JobSummary summary = f.observer.summaries().back();
        EXPECT_EQ(summary.end, JobEnd::Completed) << c.name;
        EXPECT_EQ(summary.succeeded, 6 - static_cast<int>(c.deleted.size())) << c.name << f.log();
        EXPECT_EQ(summary.failed, static_cast<int>(c.deleted.size())) << c.name;
        EXPECT_EQ(occurrences(f.log(), "采集已暂停"), c.expectedPauses) << c.name << f.log();
        for (const std::string& id : c.deleted) {
            EXPECT_EQ(visitsOf(*f.pipeline, id), c.expectedVisits) << c.name << ": " << id;
        }
        EXPECT_EQ(f.observer.itemsDone(), 6) << c.name << ": every item is done once";
        EXPECT_EQ(f.list.rowCount(), c.deleted.size()) << c.name << ": the deleted items stay in the list";
    }
}

// The real stages against the simulator: a verification page for the item page, or a 429 from the dynamic data
// service, fails the item with its sign and stops it before its later requests; a page of a form not known fails it
// without sign, as a page without item, and stops it too.
TEST(BlockWatch, TheStagesSignalABlockAndStopTheItem) {
    const struct {
        const char* name;
        const char* role;
        const char* path;
        marketsim::CannedResponse answer;
        BlockSign expected;
        bool noItem;
    } cases[] = {
        {"a plain item", "", "", {}, BlockSign::None, false},
        {"verification page", "item", "/item.htm", marketsim::verificationPage(), BlockSign::Verification, false},
        {"429 from the dynamic data", "detailSkip", "/service/getData/1/p1/item/detail/sib.htm",
         marketsim::tooManyRequests(), BlockSign::TooManyRequests, false},
        {"another slider page", "item", "/item.htm", marketsim::blockPage(marketsim::BlockForm::Slider),
         BlockSign::None, true},
        {"a busy notice", "item", "/item.htm", marketsim::blockPage(marketsim::BlockForm::Notice), BlockSign::None,
         true},
        {"an item the marketplace no longer has (404)", "item", "/item.htm",
         marketsim::htmlPage("<html>404</html>", 404), BlockSign::None, false},
    };
    for (const auto& c : cases) {
        testsupport::SimFixture sim;
        web::setNetConfig({sim.server().caFile().string(), sim.server().resolveEntries()});
        if (c.role[0] != '\0') {
            sim.server().setCanned(marketsim::hostOfRole(c.role), c.path, c.answer);
        }
        JobSettings settings;
        settings.hosts = app::loadHosts(app::ProfileFile(sim.optionsFile()));
        const marketsim::Item item = marketsim::Catalogue(1).itemsOfShop(marketsim::Catalogue::kShopOnePage).at(0);
        ItemTask task;
        task.itemId = std::to_string(item.id);
        task.settings = &settings;
        std::string log;
        task.logLine = [&log](std::string_view line) { log.append(line).append("\n"); };
        JobControl control;
        const ItemOutcome outcome = StagedPipeline().collectItem(task, control);
        web::setNetConfig({});
        EXPECT_EQ(outcome.sign, c.expected) << c.name;
        EXPECT_EQ(outcome.kind == OutcomeKind::Blocked, c.expected != BlockSign::None) << c.name;
        EXPECT_EQ(outcome.noItem, c.noItem) << c.name;
        EXPECT_EQ(outcome.row.title.empty(), c.role[0] != '\0') << c.name;
        bool mobileAsked = false;
        for (const auto& request : sim.server().requests()) {
            mobileAsked = mobileAsked || request.host == marketsim::hostOfRole("mobileDetail");
        }
        EXPECT_EQ(mobileAsked, c.role[0] == '\0') << c.name << ": a blocked or failed item stops";
        EXPECT_TRUE(outcome.pageAsked <= outcome.pageAnswered && outcome.pageAsked.time_since_epoch().count() != 0)
            << c.name;
        if (c.expected == BlockSign::Verification) {
            EXPECT_NE(log.find(" 个宝贝 获取失败：宝贝页面变成了验证页面\n"), std::string::npos) << log;
        }
    }
}

TEST(BlockWatch, SignsOfAnItemPageAnswer) {
    const struct {
        const char* name;
        int status;
        std::string body;
        bool fromMarketplace;
        BlockSign expected;
    } cases[] = {
        {"429 anywhere", 429, "{}", false, BlockSign::TooManyRequests},
        {"403 from the marketplace", 403, "", true, BlockSign::Forbidden},
        {"403 from a relay refuses a credential", 403, "", false, BlockSign::None},
        {"verification page", 200, "<script>url=\"//x/_____tmd_____/punish?x5secdata=1\"</script>", true,
         BlockSign::Verification},
        {"login page", 200, "<form action=\"/member/login.jhtml\"><input name=\"TPL_username\">", false,
         BlockSign::Login},
        {"a page without title", 200, "<html>宝贝不存在</html>", true, BlockSign::None},
        {"no answer", 0, "", true, BlockSign::None},
    };
    for (const auto& c : cases) {
        web::FetchResult page;
        page.status = c.status;
        page.body = c.body;
        EXPECT_EQ(blockSignOf(page, c.fromMarketplace), c.expected) << c.name;
    }
}

// A page holds an item when any marker a basic field is read from is in it; the pages of a block hold none.
TEST(BlockWatch, APageHoldsAnItemByAnyOfItsFieldMarkers) {
    const struct {
        const char* name;
        std::string page;
        bool expected;
    } cases[] = {
        {"the title", "<meta charset=\"gbk\"><title>连衣裙-淘宝网</title>", true},
        {"the category link", "<a href=\"//list/search?cat=item%5f1623&from=detail\">", true},
        {"the mall's price", "TShop.Setup({\"itemDO\":{\"reservePrice\":\"99.00\"", true},
        {"the other item's price", "<input name=\"current_price\" value= \"12.50\"/>", true},
        {"the seller", "<a href=\"//rate/rate.htm?sellerId=42\">", true},
        {"another slider page", marketsim::blockPage(marketsim::BlockForm::Slider).body, false},
        {"a busy notice", marketsim::blockPage(marketsim::BlockForm::Notice).body, false},
        {"a title of another site", "<title>安全验证</title>", false},
        {"nothing", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pageCarriesItem(pageTextFromBytes(c.page)), c.expected) << c.name;
    }
}

TEST(BlockWatch, BackOffDoublesUpToSixteenTimesThenStops) {
    app::JobPacing pacing;
    pacing.blockWaitMs = 1000;
    pacing.blockWaits = 7;
    const long long expected[] = {1000, 2000, 4000, 8000, 16000, 16000, 16000};
    for (int waits = 0; waits < 7; ++waits) {
        const BlockDecision decision = backOffDecision(pacing, waits);
        EXPECT_EQ(decision.action, BlockAction::Wait) << waits;
        EXPECT_EQ(decision.wait.count(), expected[waits]) << waits;
    }
    EXPECT_EQ(backOffDecision(pacing, 7).action, BlockAction::Stop);
}

} // namespace
} // namespace fenwright::collect
