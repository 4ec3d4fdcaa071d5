// Long jobs against the simulator: fenwright-cli killed in the middle of a job and resumed, a marketplace that
// blocks the job for a while, and the pause between items, all read off the simulator's record of requests.
#include "app/settings_io.h"
#include "collect/job_journal.h"
#include "itemlist/list_file.h"
#include "marketsim/catalogue.h"
#include "support/sim_fixture.h"
#include "support/temp_dir.h"
#include "support/text_count.h"
#include "text/edge_text.h"
#include "text/encoding.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <thread>

#if defined(FENWRIGHT_CLI_PATH)

namespace fenwright::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::size_t kItems = 8;

std::string utf8(const char* gbk) {
    return text::gbkToUtf8(gbk);
}

using testsupport::occurrences;

// The ".tbi" names are made from the clock; everything else of a package is the same from run to run.
std::string withoutClockNames(const std::string& package) {
    static const std::regex kTbiName("[0-9a-f]{32}");
    return std::regex_replace(package, kTbiName, "<tbi>");
}

class LongJob : public ::testing::Test {
protected:
    explicit LongJob(marketsim::ServerOptions options = {}, std::string job = {})
        : sim(withLatency(std::move(options)), app::freshSettingsText() + job) {
        const auto items = sim.server().catalogue().itemsOfShop(marketsim::Catalogue::kShopTwentyPages);
        for (std::size_t i = 0; i < std::min(kItems, items.size()); ++i) {
            const std::string id = std::to_string(items[i].id);
            m_rows.push_back({items[i].title, "1.00", "http://x/item.htm?id=" + id, id});
        }
        writeList();
    }
    static marketsim::ServerOptions withLatency(marketsim::ServerOptions options) {
        options.latency = 20ms;
        return options;
    }

    void writeList() { ASSERT_TRUE(itemlist::writeListFile(listFile(), m_rows)); }
    fs::path listFile() const { return sim.dataDir() / "list.txt"; }
    fs::path packageFile() const { return sim.dataDir() / "out" / "package.csv"; }
    std::string journalFile() const { return collect::journalPathOf(text::gbkFileName(packageFile())); }
    std::vector<std::string> collectArguments(std::vector<std::string> extra = {}) const {
        std::vector<std::string> arguments{
            "--data-dir", sim.dataDir().string(), "collect", "--list", listFile().string(),
            "--out",      packageFile().string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    }
    testsupport::ProcessResult collect(std::vector<std::string> extra = {}) {
        return sim.run(FENWRIGHT_CLI_PATH, collectArguments(std::move(extra)));
    }
    // Runs collect and kills it (SIGKILL, as a power cut) once its journal holds `entries` items; returns how many
    // it held then. The watch runs beside the output collection, so a full pipe never holds the program up.
    std::size_t collectKilledAt(std::size_t entries, testsupport::ProcessResult& result) {
        std::atomic<bool> ended{false};
        std::size_t journaled = 0;
        std::thread watch;
        result =
            sim.run(FENWRIGHT_CLI_PATH, collectArguments(), testsupport::ProcessOptions().whenStarted([&](int pid) {
                watch = std::thread([&, pid] {
                    while (!ended) {
                        const auto journal = collect::readJournal(journalFile());
                        if (journal && journal->entries.size() >= entries) {
                            journaled = journal->entries.size();
                            ::kill(pid, SIGKILL);
                            return;
                        }
                        std::this_thread::sleep_for(2ms);
                    }
                });
            }));
        ended = true;
        watch.join();
        return journaled;
    }
    // Item page requests by item id, from the simulator's record.
    std::map<std::string, int> itemPageFetches() {
        std::map<std::string, int> fetches;
        for (const auto& request : sim.server().requests()) {
            const std::size_t id = request.target.find("/item.htm?id=");
            if (request.host == "item.sim.test" && id != std::string::npos) {
                ++fetches[request.target.substr(id + 13)];
            }
        }
        return fetches;
    }
    std::string packageBytes() const { return testsupport::TempDir::readFile(packageFile()); }
    // The package, its image folder and the list as they were before a run.
    void startOver() {
        fs::remove(packageFile());
        fs::remove_all(sim.dataDir() / "out" / "package");
        writeList();
        sim.server().clearRequests();
    }

    testsupport::SimFixture sim;
    std::vector<itemlist::ItemRow> m_rows;
};

// kill -9 in the middle of a job, a torn last journal entry, then --resume: the package is the one an uninterrupted
// run writes, and no item page but those in flight (and the torn one) is fetched twice.
TEST_F(LongJob, AKilledJobResumedWritesTheUninterruptedPackageAndFetchesEachItemOnce) {
    ASSERT_EQ(m_rows.size(), kItems);
    const auto whole = collect();
    ASSERT_EQ(whole.exitCode, 0) << whole.out << whole.err;
    const std::string expected = withoutClockNames(packageBytes());
    ASSERT_FALSE(fs::exists(text::filePath(journalFile())));

    const struct {
        const char* name;
        std::size_t tearBytes; // cut from the journal's end after the kill
        int refetchedAtMost;
    } cases[] = {{"killed", 0, 2}, {"killed, last entry torn", 5, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        testsupport::ProcessResult killed;
        const std::size_t journaled = collectKilledAt(3, killed);
        ASSERT_EQ(killed.signal, SIGKILL) << killed.out << killed.err;
        ASSERT_LT(journaled, kItems) << "the job was killed before its end";
        if (c.tearBytes != 0) {
            fs::resize_file(text::filePath(journalFile()), fs::file_size(text::filePath(journalFile())) - c.tearBytes);
        }

        const auto undecided = collect();
        EXPECT_EQ(undecided.exitCode, 2);
        EXPECT_NE(undecided.err.find("items collected: add --resume to go on with it or --restart to start over"),
                  std::string::npos)
            << undecided.err;
        EXPECT_EQ(std::count(undecided.err.begin(), undecided.err.end(), '\n'), 1);

        const auto resumed = collect({"--resume"});
        ASSERT_EQ(resumed.exitCode, 0) << resumed.out << resumed.err;
        EXPECT_EQ(withoutClockNames(packageBytes()), expected);
        EXPECT_NE(resumed.out.find(utf8("  继续上次未完成的采集：已采集 ")), std::string::npos) << resumed.out;
        EXPECT_EQ(resumed.out.find(utf8("最后一条不完整的记录已丢弃")) != std::string::npos, c.tearBytes != 0);
        EXPECT_FALSE(fs::exists(text::filePath(journalFile()))) << "the journal goes with the written package";
        EXPECT_TRUE(itemlist::readListFile(listFile())->empty());

        const auto fetches = itemPageFetches();
        EXPECT_EQ(fetches.size(), kItems);
        int twice = 0;
        for (const auto& [id, count] : fetches) {
            EXPECT_LE(count, 2) << id;
            twice += count == 2;
        }
        EXPECT_LE(twice, c.refetchedAtMost) << "only the items in flight are fetched again";
    }
}

TEST_F(LongJob, ARestartDiscardsTheJournal) {
    testsupport::ProcessResult killed;
    collectKilledAt(1, killed);
    ASSERT_EQ(killed.signal, SIGKILL);
    sim.server().clearRequests();
    const auto restarted = collect({"--restart"});
    ASSERT_EQ(restarted.exitCode, 0) << restarted.out << restarted.err;
    for (const auto& [id, count] : itemPageFetches()) {
        EXPECT_EQ(count, 1) << id << ": every item is fetched again, once";
    }
    EXPECT_EQ(itemPageFetches().size(), kItems);
}

// Each worker pauses between its items: the item pages of a worker's items lie at least a paced gap apart.
TEST_F(LongJob, PacingSpreadsTheItemPagesOverTheRecord) {
    const auto paced = collect({"--pace", "400"});
    ASSERT_EQ(paced.exitCode, 0) << paced.out << paced.err;
    std::vector<std::chrono::steady_clock::time_point> pages;
    for (const auto& request : sim.server().requests()) {
        if (request.host == "item.sim.test" && request.target.find("/item.htm?id=") != std::string::npos) {
            pages.push_back(request.receivedAt);
        }
    }
    ASSERT_EQ(pages.size(), kItems);
    std::sort(pages.begin(), pages.end());
    // two workers, four items each: three pauses of at least 300 ms each between a worker's first and last page
    EXPECT_GE(pages.back() - pages.front(), 3 * 300ms);
    // and no more than two item pages (one per worker) fall within any 300 ms
    for (std::size_t i = 2; i < pages.size(); ++i) {
        EXPECT_GE(pages[i] - pages[i - 2], 300ms) << "pages " << i - 2 << " to " << i;
    }
}

marketsim::ServerOptions blockingOnce(std::chrono::milliseconds duration) {
    marketsim::ServerOptions options;
    options.block = {6, 10s, duration, 1};
    return options;
}

class BlockedJob : public LongJob {
protected:
    BlockedJob() : LongJob(blockingOnce(1500ms), "[JOB]\r\nblockWait=500\r\nblockWaits=6\r\n") {}
};

// The marketplace blocks the job once for 1.5 s: the job pauses, says why once, waits with growing pauses and
// collects every item in the end, the ones that failed in the block included.
TEST_F(BlockedJob, ABlockPausesTheJobWhichWaitsItOutAndCollectsEveryItem) {
    const auto result = collect();
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(sim.server().blocksStarted(), 1);
    EXPECT_EQ(occurrences(result.out, utf8("采集已暂停")), 1u) << result.out;
    EXPECT_NE(result.out.find(utf8("  检测到访问受限（")), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(utf8("  等待 0.5 秒后继续采集（第 1 次等待）")), std::string::npos) << result.out;
    if (occurrences(result.out, utf8("次等待）")) > 1) {
        EXPECT_NE(result.out.find(utf8("  等待 1 秒后继续采集（第 2 次等待）")), std::string::npos) << result.out;
    }
    EXPECT_NE(result.out.find(utf8("成功下载： 8")), std::string::npos) << result.out;
    EXPECT_TRUE(itemlist::readListFile(listFile())->empty());
}

class LastingBlock : public LongJob {
protected:
    LastingBlock() : LongJob(blockingOnce(600s), "[JOB]\r\nblockWait=100\r\nblockWaits=2\r\n") {}
};

// A block that outlasts the waits ends the command with status 3; the journal stays, and --resume collects the
// rest once the block is over.
TEST_F(LastingBlock, ABlockPastTheLastWaitEndsWithStatusThreeAndTheJournalStays) {
    const auto blocked = collect();
    EXPECT_EQ(blocked.exitCode, 3) << blocked.out << blocked.err;
    EXPECT_NE(blocked.err.find(utf8("采集已停止，可继续采集")), std::string::npos) << blocked.err;
    EXPECT_EQ(occurrences(blocked.out, utf8("次等待）")), 2u) << blocked.out;
    EXPECT_TRUE(collect::readJournal(journalFile()));
    EXPECT_FALSE(fs::exists(packageFile()));
    EXPECT_EQ(itemlist::readListFile(listFile())->size(), kItems);

    sim.server().setBlock({});
    const auto resumed = collect({"--resume"});
    ASSERT_EQ(resumed.exitCode, 0) << resumed.out << resumed.err;
    EXPECT_NE(resumed.out.find(utf8("成功下载： 8")), std::string::npos) << resumed.out;
}

} // namespace
} // namespace fenwright::e2e

#endif
