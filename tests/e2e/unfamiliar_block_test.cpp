// A block whose page the program does not know (another slider widget, a busy notice): fenwright-cli pauses, waits
// it out and collects every item, while a single deleted item still fails alone.
#include "app/settings_io.h"
#include "collect/block_watch.h"
#include "itemlist/list_file.h"
#include "marketsim/block_gate.h"
#include "marketsim/catalogue.h"
#include "support/sim_fixture.h"
#include "support/text_count.h"
#include "text/encoding.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

#if defined(FENWRIGHT_CLI_PATH)

namespace fenwright::e2e {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kItems = 8;

std::string utf8(const char* gbk) {
    return text::gbkToUtf8(gbk);
}

using testsupport::occurrences;

struct CollectRun {
    testsupport::ProcessResult result;
    std::map<std::string, int> itemPageFetches; // by item id
    int blocksStarted = 0;
};

// fenwright-cli collects the first items of a shop (one id replaced by `missingId` when given) from a simulator
// that blocks with `block`.
CollectRun collectAgainst(const marketsim::BlockKnob& block, const std::string& missingId = {}) {
    marketsim::ServerOptions options;
    options.latency = 20ms;
    options.block = block;
    testsupport::SimFixture sim(options, app::freshSettingsText() + "[JOB]\r\nblockWait=500\r\nblockWaits=6\r\n");
    const auto items = sim.server().catalogue().itemsOfShop(marketsim::Catalogue::kShopTwentyPages);
    std::vector<itemlist::ItemRow> rows;
    for (std::size_t i = 0; i < kItems && i < items.size(); ++i) {
        const std::string id = i == 2 && !missingId.empty() ? missingId : std::to_string(items[i].id);
        rows.push_back({items[i].title, "1.00", "http://x/item.htm?id=" + id, id});
    }
    const auto list = sim.dataDir() / "list.txt";
    EXPECT_TRUE(itemlist::writeListFile(list, rows));
    CollectRun run;
    run.result = sim.run(FENWRIGHT_CLI_PATH, {"--data-dir", sim.dataDir().string(), "collect", "--list", list.string(),
                                              "--out", (sim.dataDir() / "out" / "package.csv").string()});
    for (const auto& request : sim.server().requests()) {
        const std::size_t id = request.target.find("/item.htm?id=");
        if (request.host == "item.sim.test" && id != std::string::npos) {
            ++run.itemPageFetches[request.target.substr(id + 13)];
        }
    }
    run.blocksStarted = sim.server().blocksStarted();
    return run;
}

// The item pages are blocked from the fourth on for 1.5 s with a page of another form: the job tells the block from
// the pages without item, pauses once, waits it out and collects all eight items, those of the block twice.
TEST(UnfamiliarBlock, APageOfAnotherFormPausesTheJobWhichCollectsEveryItem) {
    const struct {
        const char* name;
        marketsim::BlockForm form;
    } cases[] = {
        {"another slider widget and title", marketsim::BlockForm::Slider},
        {"a busy notice", marketsim::BlockForm::Notice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // none of the markers the program knows: only the missing item can tell of the block
        web::FetchResult page;
        page.status = 200;
        page.body = marketsim::blockPage(c.form).body;
        ASSERT_EQ(collect::blockSignOf(page, true), collect::BlockSign::None);

        const CollectRun run = collectAgainst({3, 10s, 1500ms, 1, c.form});
        ASSERT_EQ(run.result.exitCode, 0) << run.result.out << run.result.err;
        EXPECT_EQ(run.blocksStarted, 1);
        EXPECT_EQ(
            occurrences(run.result.out, utf8("  检测到访问受限（item.sim.test 返回的页面中没有宝贝），采集已暂停")), 1u)
            << run.result.out;
        EXPECT_NE(run.result.out.find(utf8("  等待 0.5 秒后继续采集（第 1 次等待）")), std::string::npos)
            << run.result.out;
        EXPECT_NE(run.result.out.find(utf8("成功下载： 8")), std::string::npos) << run.result.out << run.result.err;
        EXPECT_EQ(run.itemPageFetches.size(), kItems);
        int fetchedAgain = 0;
        for (const auto& [id, fetches] : run.itemPageFetches) {
            fetchedAgain += fetches > 1;
        }
        EXPECT_GE(fetchedAgain, 2) << "the items of the block are tried again";
    }
}

// Without a block, an item the marketplace no longer has fails alone: no pause, the other seven are collected.
TEST(UnfamiliarBlock, ADeletedItemFailsAloneWithoutAPause) {
    const CollectRun run = collectAgainst({}, "999999999");
    ASSERT_EQ(run.result.exitCode, 0) << run.result.out << run.result.err;
    EXPECT_EQ(run.result.out.find(utf8("采集已暂停")), std::string::npos) << run.result.out;
    EXPECT_NE(run.result.out.find(utf8("成功下载： 7")), std::string::npos) << run.result.out;
    EXPECT_NE(run.result.out.find(utf8("下载失败： 1")), std::string::npos) << run.result.out;
    EXPECT_EQ(run.itemPageFetches.at("999999999"), 1);
}

} // namespace
} // namespace fenwright::e2e

#endif
