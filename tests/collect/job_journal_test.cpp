#include "collect/job_fixture.h"
#include "collect/job_journal.h"
#include "collect/journal_codec.h"
#include "text/encoding.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace fenwright::collect {
namespace {

namespace fs = std::filesystem;

model::ItemRecord recordOf(const std::string& id) {
    model::ItemRecord record;
    record.itemId = id;
    record.title = "宝贝 \"" + id + "\",\r\n";
    record.picture = "aa" + id + ":1:0:|;bb" + id + ":2:0:1627207:28320|;";
    record.description = std::string("<img src=\"file:///x\">\0tail", 25);
    record.descriptionFolder = "/pkg/csv1/宝贝" + id;
    record.isMall = true;
    return record;
}

std::string journalBytes(int entries) {
    std::string bytes =
        encodeHeader({"list.txt", "/pkg/csv1.csv", model::PackageLayout::Assistant4, {"old.tbi"}, {}, 1, {}, 2});
    for (int i = 1; i <= entries; ++i) {
        const model::ItemRecord record = recordOf(std::to_string(i));
        bytes += encodeEntry(i, record, storedNamesOf(record));
    }
    return bytes;
}

TEST(JournalCodec, EntriesReadBackAsWritten) {
    const DecodedJournal journal = decodeJournal(journalBytes(2));
    ASSERT_TRUE(journal.header);
    EXPECT_EQ(journal.header->listKey, "list.txt");
    EXPECT_EQ(journal.header->packagePath, "/pkg/csv1.csv");
    EXPECT_EQ(journal.header->layout, model::PackageLayout::Assistant4);
    EXPECT_EQ(journal.header->imageFolderBefore, std::vector<std::string>{"old.tbi"});
    ASSERT_EQ(journal.entries.size(), 2u);
    EXPECT_FALSE(journal.tornTail);
    const JournalEntry& second = journal.entries[1];
    const model::ItemRecord expected = recordOf("2");
    EXPECT_EQ(second.itemNumber, 2);
    EXPECT_EQ(second.record.title, expected.title);
    EXPECT_EQ(second.record.description, expected.description) << "a NUL byte stays inside its text";
    EXPECT_EQ(second.record.picture, expected.picture);
    EXPECT_EQ(second.record.itemId, "2");
    EXPECT_TRUE(second.record.isMall);
    EXPECT_EQ(second.storedNames, (std::vector<std::string>{"aa2.tbi", "bb2.tbi", "宝贝2"}));
}

// A later package of a split job names its series; a header without those fields (as every journal had before
// jobs were split) reads as the first package of none.
TEST(JournalCodec, TheSplitJobsPartReadsBackAndAHeaderWithoutItIsPartOne) {
    const DecodedJournal part = decodeJournal(
        encodeHeader({"list.txt", "/pkg/a-3.csv", model::PackageLayout::Assistant5, {}, "/pkg/a.csv", 3, {}, 2}));
    ASSERT_TRUE(part.header);
    EXPECT_EQ(part.header->seriesPath, "/pkg/a.csv");
    EXPECT_EQ(part.header->partNumber, 3);
    const DecodedJournal whole = decodeJournal(journalBytes(1));
    ASSERT_TRUE(whole.header);
    EXPECT_EQ(whole.header->seriesPath, "");
    EXPECT_EQ(whole.header->partNumber, 1);
    // the entries' frames can be read back one by one where the journal says they lie
    ASSERT_EQ(whole.entries.size(), 1u);
    const std::string bytes = journalBytes(1);
    const auto entry = decodeEntryFrame(std::string_view(bytes).substr(whole.entries[0].offset, whole.entries[0].size));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->record.title, recordOf("1").title);
    EXPECT_FALSE(decodeEntryFrame(std::string_view(bytes).substr(0, whole.entries[0].offset)))
        << "the header is no item entry";
}

// A crash may cut the last entry anywhere, or leave other bytes where it ends: the whole entries before it stay.
TEST(JournalCodec, ATornOrDamagedLastEntryIsDropped) {
    const std::string two = journalBytes(2);
    const std::string three = journalBytes(3);
    for (std::size_t cut = two.size() + 1; cut < three.size(); ++cut) {
        const DecodedJournal journal = decodeJournal(std::string_view(three).substr(0, cut));
        ASSERT_EQ(journal.entries.size(), 2u) << "cut at " << cut;
        EXPECT_EQ(journal.validBytes, two.size());
        EXPECT_TRUE(journal.tornTail);
    }
    const struct {
        const char* name;
        std::size_t at; // offset into the third entry
    } damages[] = {{"length", 1}, {"checksum", 5}, {"payload", 40}, {"last byte", three.size() - two.size() - 1}};
    for (const auto& damage : damages) {
        std::string bytes = three;
        bytes[two.size() + damage.at] ^= 0x20;
        const DecodedJournal journal = decodeJournal(bytes);
        EXPECT_EQ(journal.entries.size(), 2u) << damage.name;
        EXPECT_TRUE(journal.tornTail) << damage.name;
    }
    EXPECT_FALSE(decodeJournal(std::string_view(two).substr(0, 20)).header) << "a torn header is no journal";
}

std::string onDisk(const std::string& gbkPath) {
    return text::gbkToUtf8(gbkPath);
}

std::string readFile(const std::string& gbkPath) {
    return testsupport::TempDir::readFile(fs::u8path(onDisk(gbkPath)));
}

// A job stopped without writing (or killed) leaves its journal; the next job over the list finds it under the
// default path, takes over its items without fetching them again and writes what one uninterrupted job writes.
TEST(ConcurrentJobJournal, AResumedJobWritesWhatAnUninterruptedJobWrites) {
    JobFixture whole;
    whole.addRows(6);
    ASSERT_TRUE(whole.job().prepare({}).ready);
    ASSERT_TRUE(whole.job().start({}));
    whole.job().wait();
    ASSERT_FALSE(fs::exists(fs::u8path(onDisk(journalPathOf(whole.expectedDefaultPath())))))
        << "the journal goes once the package is written";

    JobFixture f;
    f.addRows(6);
    f.pipeline->hold("50004");
    ASSERT_TRUE(f.job().prepare({}).ready);
    ASSERT_TRUE(f.job().start({}));
    f.pipeline->waitUntilHeldStarted("50004");
    // the other five are journaled and done (a visit alone may still be in flight when the stop comes)
    while (f.observer.itemsDone() < 5) {
        std::this_thread::yield();
    }
    // a file the job did not make stays, whatever its name
    const std::string imageFolder = f.expectedDefaultPath().substr(0, f.expectedDefaultPath().size() - 4);
    std::ofstream(fs::u8path(onDisk(imageFolder + "/inflight.tbi"))) << "x";
    f.job().stop(false);
    f.pipeline->release("50004");
    f.job().wait();
    f.makeJob(); // as after a crash: the path box shows its hint again
    const auto notice = f.job().prepare({}).journal;
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->collected, 5);
    EXPECT_FALSE(notice->otherList);
    ASSERT_TRUE(f.job().start({}, JournalChoice::Resume));
    f.job().wait();

    int visitsOfFour = 0;
    for (const auto& visit : f.pipeline->visits()) {
        visitsOfFour += visit.id == "50004";
    }
    EXPECT_EQ(f.pipeline->visits().size(), 7u) << "only the item in flight is fetched again";
    EXPECT_EQ(visitsOfFour, 2);
    EXPECT_EQ(f.packageBytes(), whole.packageBytes());
    EXPECT_NE(f.log().find("  继续上次未完成的采集：已采集 5 个宝贝，不再重新下载"), std::string::npos) << f.log();
    EXPECT_TRUE(fs::exists(fs::u8path(onDisk(imageFolder + "/inflight.tbi"))));
    EXPECT_FALSE(fs::exists(fs::u8path(onDisk(journalPathOf(f.expectedDefaultPath())))));
    EXPECT_EQ(f.list.rowCount(), 0u);
    EXPECT_EQ(f.observer.summaries().back().succeeded, 6);
    // a progress bar starts at the five already collected, not at nought
    EXPECT_EQ(f.observer.resumes(), (std::vector<std::pair<int, int>>{{5, 6}}));
}

TEST(ConcurrentJobJournal, ARestartDiscardsTheJournalAndItsFiles) {
    JobFixture f;
    f.addRows(2);
    f.pipeline->hold("50002");
    ASSERT_TRUE(f.job().prepare({}).ready);
    ASSERT_TRUE(f.job().start({}));
    f.pipeline->waitUntilHeldStarted("50002");
    while (f.pipeline->visits().size() < 2) {
        std::this_thread::yield();
    }
    f.job().stop(false);
    f.pipeline->release("50002");
    f.job().wait();
    ASSERT_TRUE(f.job().prepare({}).journal);
    ASSERT_TRUE(f.job().start({}, JournalChoice::Restart));
    f.job().wait();
    EXPECT_EQ(f.pipeline->visits().size(), 4u) << "every item is fetched again";
    EXPECT_EQ(f.log().find("继续上次未完成的采集"), std::string::npos);
    EXPECT_TRUE(f.observer.resumes().empty());
    EXPECT_EQ(f.observer.summaries().back().succeeded, 2);
}

TEST(ConcurrentJobJournal, AJournalOfAnotherListIsNeverResumed) {
    JobFixture f;
    f.addRows(1);
    const PrepareResult prepared = f.job().prepare({});
    ASSERT_TRUE(prepared.ready);
    const std::string path = prepared.location.packagePath;
    std::ofstream(fs::u8path(onDisk(journalPathOf(path))), std::ios::binary)
        << encodeHeader({"another list", path, model::PackageLayout::Assistant5, {}, {}, 1, {}, 2});
    const auto notice = f.job().prepare(packageAt(prepared.location)).journal;
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->otherList);
    EXPECT_FALSE(f.job().start({}, JournalChoice::Resume));
    f.job().prepare(packageAt(prepared.location));
    ASSERT_TRUE(f.job().start({}, JournalChoice::Restart));
    f.job().wait();
    EXPECT_EQ(f.observer.summaries().back().succeeded, 1);
}

// The picture column is written for one layout: a journal of the other layout is started over, not mixed in.
TEST(ConcurrentJobJournal, AJournalOfTheOtherLayoutIsStartedOver) {
    JobFixture f;
    f.addRows(2);
    const PrepareResult prepared = f.job().prepare({});
    ASSERT_TRUE(prepared.ready);
    const std::string path = prepared.location.packagePath;
    const model::ItemRecord kept = recordOf("50001");
    std::ofstream(fs::u8path(onDisk(journalPathOf(path))), std::ios::binary)
        << encodeHeader({"", path, model::PackageLayout::Assistant4, {}, {}, 1, {}, 2}) + encodeEntry(1, kept, {});
    ASSERT_EQ(f.job().prepare(packageAt(prepared.location)).journal->collected, 1);
    ASSERT_TRUE(f.job().start({}, JournalChoice::Resume)); // the settings' layout is 5.X
    f.job().wait();
    EXPECT_EQ(f.pipeline->visits().size(), 2u);
    EXPECT_NE(f.log().find("  采集记录的数据包格式与本次不同，重新采集全部宝贝"), std::string::npos);
    EXPECT_EQ(readFile(path).find("aa50001"), std::string::npos) << "the journal's record is not written";
}

// A package that cannot be written keeps the journal: the next run writes it without fetching anything.
TEST(ConcurrentJobJournal, AFailedPackageWriteKeepsTheJournal) {
    JobFixture f;
    f.addRows(2);
    const PrepareResult prepared = f.job().prepare({});
    ASSERT_TRUE(prepared.ready);
    const std::string path = prepared.location.packagePath;
    fs::create_directory(fs::u8path(onDisk(path))); // a folder where the file should go
    ASSERT_TRUE(f.job().start({}));
    f.job().wait();
    ASSERT_FALSE(f.observer.summaries().back().packageWritten);
    fs::remove(fs::u8path(onDisk(path)));
    ASSERT_EQ(f.job().prepare(packageAt(prepared.location)).journal->collected, 2);
    ASSERT_TRUE(f.job().start({}));
    f.job().wait();
    EXPECT_EQ(f.pipeline->visits().size(), 2u);
    EXPECT_TRUE(f.observer.summaries().back().packageWritten);
    EXPECT_NE(readFile(path).find("50002"), std::string::npos);
}

} // namespace
} // namespace fenwright::collect
