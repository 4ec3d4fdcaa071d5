// fenwright-cli's journal against the simulator: a kill at each step of a job's end, SIGTERM and SIGINT in the
// middle of a job, a journal that cannot be read, a resume with other options, and pictures that cannot be written.
// The kills and signals come at named steps of the program (FENWRIGHT_KILL_AT), so every run is the same.
#include "app/settings_io.h"
#include "collect/job_journal.h"
#include "itemlist/list_file.h"
#include "marketsim/catalogue.h"
#include "support/sim_fixture.h"
#include "support/temp_dir.h"
#include "text/edge_text.h"
#include "text/encoding.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#if defined(FENWRIGHT_CLI_PATH)

namespace fenwright::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kItems = 4;

std::string utf8(const char* gbk) {
    return text::gbkToUtf8(gbk);
}

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class JournalDisk : public ::testing::Test {
protected:
    JournalDisk() : sim(marketsim::ServerOptions{}, app::freshSettingsText()) {
        const auto items = sim.server().catalogue().itemsOfShop(marketsim::Catalogue::kShopTwentyPages);
        for (std::size_t i = 0; i < std::min(kItems, items.size()); ++i) {
            const std::string id = std::to_string(items[i].id);
            m_rows.push_back({items[i].title, "1.00", "http://x/item.htm?id=" + id, id});
        }
        startOver();
    }

    fs::path listFile() const { return sim.dataDir() / "list.txt"; }
    fs::path outFolder() const { return sim.dataDir() / "out"; }
    fs::path packageFile() const { return outFolder() / "p.csv"; }
    fs::path imageFolder() const { return outFolder() / "p"; }
    fs::path journalFile() const { return packageFile().string() + ".journal"; }
    std::optional<collect::FoundJournal> journal() const {
        return collect::readJournal(text::gbkFileName(journalFile()));
    }
    std::size_t listed() const { return itemlist::readListFile(listFile())->size(); }

    void startOver() {
        fs::remove_all(outFolder());
        fs::create_directories(outFolder());
        ASSERT_TRUE(itemlist::writeListFile(listFile(), m_rows));
    }
    testsupport::ProcessResult collect(std::vector<std::string> extra = {}, const std::string& killAt = {}) {
        std::vector<std::string> arguments{
            "--data-dir", sim.dataDir().string(), "collect", "--list", listFile().string(),
            "--out",      packageFile().string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        testsupport::ProcessOptions options;
        if (!killAt.empty()) {
            options.withVariable("FENWRIGHT_KILL_AT", killAt);
        }
        return sim.run(FENWRIGHT_CLI_PATH, arguments, options);
    }
    // Temporary files of a package write left in the package's folder.
    std::vector<std::string> temporaries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(outFolder())) {
            const std::string name = entry.path().filename().string();
            if (name.find(".part") != std::string::npos) {
                names.push_back(name);
            }
        }
        return names;
    }

    testsupport::SimFixture sim;
    std::vector<itemlist::ItemRow> m_rows;
};

// A kill at any step of a job's end leaves a resumable job (before the journal says the package is written) or a
// finished journal, or none: the next start then takes the package's rows out of the list (saying so). Nothing is
// collected twice, and no second package of the same items is made.
TEST_F(JournalDisk, AKillAtEachStepOfTheEndLeavesNothingToCollectTwice) {
    const struct {
        const char* step;
        bool resumable;
    } cases[] = {{"package-written", true}, {"journal-finished", false}, {"list-saved", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        startOver();
        const auto killed = collect({}, c.step);
        ASSERT_EQ(killed.signal, SIGKILL) << killed.out << killed.err;
        const std::string package = testsupport::TempDir::readFile(packageFile());
        ASSERT_FALSE(package.empty());
        sim.server().clearRequests();
        const auto next = collect(c.resumable ? std::vector<std::string>{"--resume"} : std::vector<std::string>{});
        if (c.resumable) {
            EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
        } else {
            EXPECT_EQ(next.exitCode, 1) << next.out << next.err;
            EXPECT_NE(next.err.find(utf8("列表内没有待采集的宝贝")), std::string::npos) << next.err;
            EXPECT_NE(next.out.find(utf8("  上次的采集已写入数据包") + packageFile().string()), std::string::npos)
                << next.out;
        }
        for (const auto& request : sim.server().requests()) {
            EXPECT_EQ(request.target.find("/item.htm"), std::string::npos) << "fetched again: " << request.target;
        }
        EXPECT_EQ(listed(), 0u);
        EXPECT_FALSE(fs::exists(journalFile()));
        EXPECT_EQ(testsupport::TempDir::readFile(packageFile()), package) << "the same package";
    }
}

// SIGTERM and SIGINT end a job like 停止 → 否: the journal is kept, no package nor temporary file is written, the
// list is unchanged, and the status says which signal. --resume then needs the options the job began with.
TEST_F(JournalDisk, ASignalEndsTheJobLikeAStopWithoutWriting) {
    const struct {
        const char* how;
        int status;
    } cases[] = {{"TERM", 143}, {"INT", 130}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        startOver();
        const auto stopped = collect({"--hidden-link"}, std::string("item-journaled:") + c.how);
        ASSERT_EQ(stopped.exitCode, c.status) << stopped.out << stopped.err;
        EXPECT_NE(stopped.err.find(std::string("stopped by SIG") + c.how), std::string::npos) << stopped.err;
        EXPECT_NE(stopped.out.find(utf8("未写入数据包")), std::string::npos) << stopped.out;
        EXPECT_NE(stopped.out.find(utf8("宝贝列表未改变")), std::string::npos) << stopped.out;
        EXPECT_FALSE(fs::exists(packageFile()));
        EXPECT_TRUE(temporaries().empty());
        EXPECT_EQ(listed(), kItems);
        const auto kept = journal();
        ASSERT_TRUE(kept && kept->readable());
        EXPECT_GE(kept->entries.size(), 1u);

        const auto unasked = collect({"--hidden-link"});
        EXPECT_EQ(unasked.exitCode, 2) << unasked.err;
        EXPECT_NE(unasked.err.find("--resume"), std::string::npos) << unasked.err;
        const auto otherOptions = collect({"--resume", "--price", utf8("加"), "100"});
        EXPECT_EQ(otherOptions.exitCode, 2) << otherOptions.err;
        EXPECT_EQ(lineCount(otherOptions.err), 1u) << otherOptions.err;
        EXPECT_NE(otherOptions.err.find("(price, hidden-link)"), std::string::npos) << otherOptions.err;

        const auto resumed = collect({"--resume", "--hidden-link"});
        ASSERT_EQ(resumed.exitCode, 0) << resumed.out << resumed.err;
        EXPECT_NE(resumed.out.find(utf8("  继续采集沿用上次开始时的选项：")), std::string::npos) << resumed.out;
        EXPECT_EQ(listed(), 0u);
        EXPECT_FALSE(fs::exists(journalFile()));
    }
}

// A journal the program cannot read is never replaced unasked: collect stops with one line naming it and the
// choices, --resume is refused, --restart discards it.
TEST_F(JournalDisk, AJournalThatCannotBeReadIsRefusedUntilRestart) {
    std::ofstream(journalFile(), std::ios::binary) << "FWJ\x01\x02";
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"--resume"}}) {
        const auto refused = collect(arguments);
        EXPECT_EQ(refused.exitCode, 2) << refused.out << refused.err;
        EXPECT_EQ(lineCount(refused.err), 1u) << refused.err;
        EXPECT_NE(refused.err.find(journalFile().string()), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("--restart discards it"), std::string::npos) << refused.err;
        EXPECT_EQ(testsupport::TempDir::readFile(journalFile()), "FWJ\x01\x02");
        EXPECT_FALSE(fs::exists(packageFile()));
    }
    const auto restarted = collect({"--restart"});
    ASSERT_EQ(restarted.exitCode, 0) << restarted.out << restarted.err;
    EXPECT_FALSE(fs::exists(journalFile()));
    EXPECT_EQ(listed(), 0u);
}

// Pictures that cannot be written (here: a file stands where the image folder goes, as a disk that takes no more
// files would refuse them) are missing pictures: logged with their cause, the item journaled as short of them, and a
// resumed job, once the disk takes files again, collects those items again with every picture stored.
TEST_F(JournalDisk, PicturesThatCouldNotBeWrittenAreCollectedAgainOnResume) {
    std::ofstream(imageFolder()) << "in the way";
    const auto stopped = collect({}, "item-journaled:TERM");
    ASSERT_EQ(stopped.exitCode, 143) << stopped.out << stopped.err;
    EXPECT_NE(stopped.out.find(utf8("宝贝主图未取到：文件无法写入")), std::string::npos) << stopped.out;
    const auto kept = journal();
    ASSERT_TRUE(kept && !kept->entries.empty());
    ASSERT_FALSE(kept->entries[0].missing.empty());
    EXPECT_NE(kept->entries[0].missing[0].cause.find("无法"), std::string::npos);

    fs::remove(imageFolder());
    fs::create_directory(imageFolder());
    const auto resumed = collect({"--resume"});
    ASSERT_EQ(resumed.exitCode, 0) << resumed.out << resumed.err;
    EXPECT_NE(resumed.out.find(utf8("个缺少数据的宝贝重新采集")), std::string::npos) << resumed.out;
    EXPECT_NE(resumed.out.find(utf8("其中不完整： 0")), std::string::npos) << resumed.out;
    EXPECT_EQ(resumed.out.find(utf8("不完整：第")), std::string::npos) << resumed.out;
    const std::string package = text::gbkToUtf8(testsupport::TempDir::readFile(packageFile()));
    std::size_t pictures = 0;
    for (const auto& entry : fs::directory_iterator(imageFolder())) {
        if (entry.path().extension() == ".tbi") {
            ++pictures;
            EXPECT_NE(package.find(entry.path().stem().string() + ":"), std::string::npos)
                << entry.path() << " is in the package";
        }
    }
    EXPECT_GE(pictures, kItems);
}

} // namespace
} // namespace fenwright::e2e

#endif
