// The journal as a file of the job's own: read without following links or waiting, refused when it cannot be read,
// listing what the job created so that only that is removed, holding the job's options and the end of the job.
#include "collect/job_fixture.h"
#include "collect/job_journal.h"
#include "collect/job_snapshot.h"
#include "collect/journal_codec.h"
#include "text/encoding.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fenwright::collect {
namespace {

namespace fs = std::filesystem;

fs::path onDisk(const std::string& gbkPath) {
    return fs::u8path(text::gbkToUtf8(gbkPath));
}

void writeBytes(const std::string& gbkPath, const std::string& bytes) {
    std::ofstream(onDisk(gbkPath), std::ios::binary) << bytes;
}

std::string readBytes(const std::string& gbkPath) {
    return testsupport::TempDir::readFile(onDisk(gbkPath));
}

// The journal's frame: length and CRC-32 (both little endian) before the payload.
std::string framed(const std::string& payload) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : payload) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    crc ^= 0xFFFFFFFFu;
    std::string out;
    for (const std::uint32_t value : {static_cast<std::uint32_t>(payload.size()), crc}) {
        for (int shift = 0; shift < 32; shift += 8) {
            out += static_cast<char>((value >> shift) & 0xFFu);
        }
    }
    return out + payload;
}

JournalHeader headerFor(const std::string& packagePath) {
    JournalHeader header;
    header.packagePath = packagePath;
    header.options = {{"layout", "5"}, {"price", "加 100"}};
    return header;
}

TEST(JournalCodec, OptionsMissingDataCreatedNamesAndTheEndReadBack) {
    model::ItemRecord record;
    record.itemId = "7";
    record.title = "宝贝";
    const std::string bytes = encodeHeader(headerFor("/p/a.csv")) + encodeCreated("") + encodeCreated("x.tbi") +
                              encodeEntry(1, record, {"x.tbi"}, {{"宝贝主图", "文件无法写入：/p/a"}}) +
                              encodeFinished();
    const DecodedJournal journal = decodeJournal(bytes);
    ASSERT_TRUE(journal.header);
    EXPECT_TRUE(decodeJournal(bytes + encodeDropped("7")).entries.empty()) << "an item collected again voids its entry";
    EXPECT_EQ(journal.header->options, (std::vector<SnapshotField>{{"layout", "5"}, {"price", "加 100"}}));
    EXPECT_EQ(journal.header->formatVersion, 2);
    EXPECT_EQ(journal.created, (std::vector<std::string>{"", "x.tbi"}));
    ASSERT_EQ(journal.entries.size(), 1u);
    ASSERT_EQ(journal.entries[0].missing.size(), 1u);
    EXPECT_EQ(journal.entries[0].missing[0].what, "宝贝主图");
    EXPECT_TRUE(journal.finished);
    EXPECT_FALSE(journal.tornTail);
}

// A journal of the first format (no options, no list of files) still reads, and says which format it is.
TEST(JournalCodec, AJournalOfTheFirstFormatReadsAsSuch) {
    std::string payload(1, '\x01');
    const auto number = [&payload](std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            payload += static_cast<char>((value >> shift) & 0xFFu);
        }
    };
    const auto text = [&](const std::string& t) {
        number(static_cast<std::uint32_t>(t.size()));
        payload += t;
    };
    number(1);
    text("list");
    text("/p/a.csv");
    number(5);
    number(0); // no names before
    const DecodedJournal journal = decodeJournal(framed(payload));
    ASSERT_TRUE(journal.header);
    EXPECT_EQ(journal.header->formatVersion, 1);
    EXPECT_EQ(journal.header->packagePath, "/p/a.csv");
}

struct UnreadableCase {
    const char* name;
    std::string bytes;
    const char* problem;
};

std::vector<UnreadableCase> unreadableCases() {
    const std::string whole = encodeHeader(headerFor("/p/a.csv"));
    std::string damaged = whole;
    damaged[20] ^= 0x40;
    std::string random(300, '\0');
    unsigned seed = 12345;
    for (char& c : random) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    std::string newer(1, '\x01');
    newer += std::string("\x03\x00\x00\x00", 4);
    return {{"empty", "", "已损坏"},
            {"cut to 5 bytes", whole.substr(0, 5), "已损坏"},
            {"cut to 50 bytes", whole.substr(0, 50), "已损坏"},
            {"damaged header", damaged, "已损坏"},
            {"random bytes", random, "已损坏"},
            {"newer format", framed(newer), "版本较新"}};
}

TEST(JournalCodec, AJournalThatCannotBeReadSaysWhy) {
    for (const UnreadableCase& c : unreadableCases()) {
        const DecodedJournal journal = decodeJournal(c.bytes);
        EXPECT_FALSE(journal.header) << c.name;
        EXPECT_EQ(journal.problem, c.problem) << c.name;
    }
}

// An unreadable journal beside the package is refused like a readable one: it may be discarded, never replaced
// without being asked, and never resumed.
TEST(JournalSafety, AnUnreadableJournalIsRefusedUntilDiscarded) {
    for (const UnreadableCase& c : unreadableCases()) {
        SCOPED_TRACE(c.name);
        JobFixture f;
        f.addRows(1);
        const PrepareResult first = f.job().prepare({});
        ASSERT_TRUE(first.ready);
        const std::string journal = journalPathOf(first.location.packagePath);
        writeBytes(journal, c.bytes);
        const auto notice = f.job().prepare(packageAt(first.location)).journal;
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->unreadable, c.problem);
        EXPECT_FALSE(notice->resumable());
        EXPECT_FALSE(f.job().start({}, JournalChoice::Resume));
        EXPECT_EQ(readBytes(journal), c.bytes) << "left as it was";
        ASSERT_TRUE(f.job().prepare(packageAt(first.location)).journal);
        ASSERT_TRUE(f.job().start({}, JournalChoice::Restart));
        f.job().wait();
        EXPECT_TRUE(f.observer.summaries().back().packageWritten);
        EXPECT_FALSE(fs::exists(onDisk(journal)));
    }
}

// Something else at the journal's path is never written through nor waited on: a link (to a file or to nothing)
// and a FIFO are reported, left alone, and a restarted job runs without a journal.
TEST(JournalSafety, ALinkOrAFifoAtTheJournalsPathIsNeitherFollowedNorWaitedOn) {
    enum class Kind { LinkToFile, DanglingLink, Fifo };
    const struct {
        const char* name;
        Kind kind;
        const char* problem;
    } cases[] = {{"link to a file", Kind::LinkToFile, "是符号链接"},
                 {"dangling link", Kind::DanglingLink, "是符号链接"},
                 {"FIFO", Kind::Fifo, "不是普通文件"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JobFixture f;
        f.addRows(1);
        const PrepareResult first = f.job().prepare({});
        const std::string journal = journalPathOf(first.location.packagePath);
        const fs::path target = f.desktop.path() / "target.txt";
        switch (c.kind) {
        case Kind::LinkToFile:
            std::ofstream(target) << "the user's";
            fs::create_symlink(target, onDisk(journal));
            break;
        case Kind::DanglingLink:
            fs::create_symlink(target, onDisk(journal));
            break;
        case Kind::Fifo:
            ASSERT_EQ(::mkfifo(onDisk(journal).c_str(), 0600), 0);
            break;
        }
        const auto notice = f.job().prepare(packageAt(first.location)).journal;
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->unreadable, c.problem);
        ASSERT_TRUE(f.job().start({}, JournalChoice::Restart));
        f.job().wait();
        EXPECT_NE(f.log().find("  无法写入采集记录："), std::string::npos) << f.log();
        EXPECT_TRUE(f.observer.summaries().back().packageWritten);
        if (c.kind == Kind::LinkToFile) {
            EXPECT_EQ(testsupport::TempDir::readFile(target), "the user's");
        }
        if (c.kind == Kind::DanglingLink) {
            EXPECT_FALSE(fs::exists(target));
        }
        EXPECT_TRUE(fs::is_symlink(onDisk(journal)) || fs::is_fifo(onDisk(journal)));
    }
}

// A package folder moved with its journal: the journal names the old place, where its files are not; it is refused.
TEST(JournalSafety, AJournalOfAPackageElsewhereIsNotResumed) {
    JobFixture f;
    f.addRows(1);
    const PrepareResult first = f.job().prepare({});
    writeBytes(journalPathOf(first.location.packagePath), encodeHeader(headerFor("/moved/from/a.csv")));
    const auto notice = f.job().prepare(packageAt(first.location)).journal;
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->otherPackage, "/moved/from/a.csv");
    EXPECT_FALSE(notice->resumable());
    EXPECT_FALSE(f.job().start({}, JournalChoice::Resume));
}

// A stopped job whose image folder held the user's files, and got more of them before the next start: resume and
// restart remove exactly what the job created (the held item's picture; on restart also the finished ones').
TEST(JournalSafety, ResumeAndRestartRemoveOnlyWhatTheJobCreated) {
    for (const JournalChoice choice : {JournalChoice::Resume, JournalChoice::Restart}) {
        const bool resume = choice == JournalChoice::Resume;
        SCOPED_TRACE(resume ? "resume" : "restart");
        JobFixture f;
        f.pipeline->storesPictures = true;
        f.addRows(3);
        f.pipeline->hold("50003");
        const PrepareResult prepared = f.job().prepare({});
        ASSERT_TRUE(prepared.ready);
        const std::string imageFolder = prepared.location.imageFolder();
        fs::create_directories(onDisk(imageFolder + "/mine"));
        std::ofstream(onDisk(imageFolder + "/mine/a.jpg")) << "x";
        std::ofstream(onDisk(imageFolder + "/mine.tbi")) << "x";
        ASSERT_TRUE(f.job().start({}));
        f.pipeline->waitUntilHeldStarted("50003");
        f.observer.waitForItemsDone(2);
        f.job().stop(false);
        f.pipeline->release("50003");
        f.job().wait();
        fs::create_directories(onDisk(imageFolder + "/later"));
        std::ofstream(onDisk(imageFolder + "/later/b.jpg")) << "x";
        std::ofstream(onDisk(imageFolder + "/50003-2.tbi.txt")) << "x";
        ASSERT_TRUE(f.job().prepare({}).journal);
        ASSERT_TRUE(f.job().start({}, choice));
        f.job().wait();
        for (const char* mine : {"mine/a.jpg", "mine.tbi", "later/b.jpg", "50003-2.tbi.txt"}) {
            EXPECT_TRUE(fs::exists(onDisk(imageFolder + "/" + mine))) << mine;
        }
        EXPECT_FALSE(fs::exists(onDisk(imageFolder + "/50003-1.tbi"))) << "the item in flight's";
        EXPECT_EQ(fs::exists(onDisk(imageFolder + "/50001-1.tbi")), resume);
        EXPECT_EQ(fs::exists(onDisk(imageFolder + "/50001-2.tbi")), !resume);
        EXPECT_TRUE(fs::exists(onDisk(imageFolder + "/50003-2.tbi")));
    }
}

// Runs a job over two rows until the first item is done and the second is in flight, then stops it without
// writing (停止 → 否): the journal keeps the first item.
void stopAfterTheFirstItem(JobFixture& f) {
    f.pipeline->hold("50002");
    ASSERT_TRUE(f.job().prepare({}).ready);
    ASSERT_TRUE(f.job().start({}));
    f.pipeline->waitUntilHeldStarted("50002");
    f.observer.waitForItemsDone(1);
    f.job().stop(false);
    f.pipeline->release("50002");
    f.job().wait();
}

// An item that went into the journal short of some data (a picture that could not be written, a description that
// did not come) is collected again by a resumed job; its earlier files go.
TEST(JournalSafety, AResumedJobCollectsAgainWhatWentWithoutData) {
    JobFixture f;
    f.pipeline->storesPictures = true;
    f.pipeline->lacking["50001"] = "宝贝主图";
    f.addRows(2);
    stopAfterTheFirstItem(f);
    f.pipeline->lacking.clear();
    ASSERT_TRUE(f.job().prepare({}).journal);
    ASSERT_TRUE(f.job().start({}, JournalChoice::Resume));
    f.job().wait();
    int visitsOfOne = 0;
    for (const auto& visit : f.pipeline->visits()) {
        visitsOfOne += visit.id == "50001";
    }
    EXPECT_EQ(visitsOfOne, 2);
    EXPECT_NE(f.log().find("；1 个缺少数据的宝贝重新采集"), std::string::npos) << f.log();
    const std::string imageFolder = f.expectedDefaultPath().substr(0, f.expectedDefaultPath().size() - 4);
    EXPECT_FALSE(fs::exists(onDisk(imageFolder + "/50001-1.tbi")));
    EXPECT_TRUE(f.observer.summaries().back().incomplete.empty());
    EXPECT_NE(readBytes(f.expectedDefaultPath()).find("50001-2:1:0:|;"), std::string::npos);
}

// An item collected again that then fails is not in the package: a finished journal does not take it out of the
// list.
TEST(JournalSafety, AnItemCollectedAgainThatFailsStaysInTheList) {
    JobFixture f;
    f.pipeline->lacking["50001"] = "手机描述";
    f.addRows(2);
    stopAfterTheFirstItem(f);
    f.pipeline->lacking.clear();
    f.pipeline->failing.insert("50001");
    f.saveList = [] { return false; };
    f.makeJob();
    ASSERT_TRUE(f.job().prepare({}).journal);
    ASSERT_TRUE(f.job().start({}, JournalChoice::Resume));
    f.job().wait();
    const auto finished = readJournal(journalPathOf(f.expectedDefaultPath()));
    ASSERT_TRUE(finished && finished->finished);
    ASSERT_EQ(finished->entries.size(), 1u);
    EXPECT_EQ(finished->entries[0].record.itemId, "50002");
}

// One set of options per job: a resumed job runs with the options its journal holds and says so; a restarted one
// takes the new ones.
TEST(JournalSafety, AResumedJobKeepsTheOptionsItBeganWith) {
    for (const JournalChoice choice : {JournalChoice::Resume, JournalChoice::Restart}) {
        const bool resume = choice == JournalChoice::Resume;
        SCOPED_TRACE(resume ? "resume" : "restart");
        JobFixture f;
        f.addRows(2);
        f.pipeline->hold("50002");
        JobSettings began;
        began.options.collectDiscountPrice = true;
        began.wizard.priceRuleOn = true;
        began.wizard.priceAmount = 100;
        ASSERT_TRUE(f.job().prepare({}).ready);
        ASSERT_TRUE(f.job().start(began));
        f.pipeline->waitUntilHeldStarted("50002");
        f.job().stop(false);
        f.pipeline->release("50002");
        f.job().wait();
        const auto notice = f.job().prepare({}).journal;
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->options, snapshotOf(began));
        ASSERT_TRUE(f.job().start({}, choice));
        f.job().wait();
        EXPECT_EQ(f.pipeline->visits().back().discountOption, resume);
        EXPECT_EQ(f.log().find("  继续采集沿用上次开始时的选项：数据包格式：5.X；价格：加 100") != std::string::npos,
                  resume)
            << f.log();
    }
}

TEST(JobSnapshot, OptionsSurviveTheirTextAndDifferencesAreNamed) {
    JobSettings a;
    a.layout = model::PackageLayout::Assistant4;
    a.wizard.priceRuleOn = true;
    a.wizard.priceOperator = "乘";
    a.wizard.priceAmount = 1.25;
    a.wizard.priceRounding = package::kRoundToYuan;
    a.wizard.hiddenLinkOn = true;
    a.options.removePromotionalTables = true;
    a.failureMode = app::FailureMode::deleteImage;
    JobSettings b;
    applySnapshot(snapshotOf(a), b);
    EXPECT_EQ(snapshotOf(b), snapshotOf(a));
    EXPECT_EQ(b.wizard.priceAmount, 1.25);
    EXPECT_EQ(differingOptions(snapshotOf(a), snapshotOf(JobSettings{})),
              (std::vector<std::string>{"layout", "price", "hidden-link", "DL_PIC/fall", "DL_PIC/qccx"}));
    EXPECT_TRUE(differingOptions(snapshotOf(a), snapshotOf(b)).empty());
}

// The end of a job whose list could not be saved leaves a finished journal; the next start takes the package's
// rows out of the list, says so, and removes the journal, so nothing is collected twice.
TEST(JournalSafety, AFinishedJournalCompletesTheListChangeAtTheNextStart) {
    JobFixture f;
    f.addRows(2);
    f.pipeline->failing.insert("50002");
    f.saveList = [] { return false; };
    f.makeJob();
    ASSERT_TRUE(f.job().prepare({}).ready);
    ASSERT_TRUE(f.job().start({}));
    f.job().wait();
    const std::string journal = journalPathOf(f.expectedDefaultPath());
    const auto found = readJournal(journal);
    ASSERT_TRUE(found && found->finished);
    f.list.clear();
    f.addRows(3); // as the unsaved list file still holds them, and one more
    int saves = 0;
    f.saveList = [&saves] { return ++saves > 0; };
    f.makeJob();
    const PrepareResult next = f.job().prepare({});
    ASSERT_TRUE(next.ready);
    EXPECT_FALSE(next.journal);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(f.list.rowCount(), 2u);
    EXPECT_FALSE(fs::exists(onDisk(journal)));
    EXPECT_NE(f.log().find("  上次的采集已写入数据包" + f.expectedDefaultPath() + "，已从列表中删除其中的 1 个宝贝"),
              std::string::npos)
        << f.log();
}

} // namespace
} // namespace fenwright::collect
