/*
 * Tests the plain-text list store: strict parsing of four-field lines separated by "||", cleaning
 * of separators inside fields, removal of taken rows, and the file guarantees of updateListFile
 * and writeListFile. The ListFolder fixture gives each test a folder under the temp directory
 * named by process id; the folder is emptied before the test and removed after it. The concurrency
 * tests run several updaters or job claims against one path. They check that no row is lost and
 * that only one claim holds at a time.
 */
#include "app/file_io.h"
#include "itemlist/list_file.h"
#include "itemlist/list_store.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fenwright::itemlist {
namespace {

namespace fs = std::filesystem;

class ListFolder : public ::testing::Test {
protected:
    // The folder name depends only on the process id, so remove_all first clears anything left by
    // an earlier run that ended before its destructor ran.
    ListFolder() : m_folder(fs::temp_directory_path() / ("fenwright-store-" + std::to_string(::getpid()))) {
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    ~ListFolder() override { fs::remove_all(m_folder); }

    fs::path file(const std::string& name) const { return m_folder / name; }
    static void write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path m_folder;
};

// badLine is the 1-based number of the first line that is neither blank nor exactly four fields.
// Whenever it is nonzero, no rows are returned, even rows before it: the CSV case has a good first
// line and still gives 0 rows with badLine 2. Both "\r\n" and "\n" line ends are accepted.
TEST(StrictListText, EveryLineMustBeARowOrBlank) {
    const struct {
        const char* name;
        std::string text;
        std::size_t rows;
        std::size_t badLine;
    } cases[] = {
        {"rows and blank lines", "a||1||2||x\r\n\r\n  \r\nb||2||3||y\r\n", 2, 0},
        {"an empty address is a row", "a||1||2||\r\n", 1, 0},
        {"notes", "buy milk\r\na||1||2||x\r\n", 0, 1},
        {"a CSV line", "a||1||2||x\r\nname,id,price\r\n", 0, 2},
        {"three fields", "a||1||2||x\nb||2||3\n", 0, 2},
        {"five fields", "a||1||2||x||y\r\n", 0, 1},
        {"binary garbage", std::string("\x01\x02\xff\x00zz", 6), 0, 1},
    };
    for (const auto& c : cases) {
        const StrictListText parsed = parseListTextStrictly(c.text);
        EXPECT_EQ(parsed.rows.size(), c.rows) << c.name;
        EXPECT_EQ(parsed.badLineNumber, c.badLine) << c.name;
    }
}

TEST(StrictListText, SeparatorInsideAFieldIsCleanedSoTheRowSurvives) {
    // Runs of "|" shrink to one, and a "|" ending the field is dropped, so "||" becomes "" while a
    // leading "|" stays. After the byte 0x81, a trailing "|" is kept and followed by a blank
    // instead.
    const struct {
        std::string field;
        std::string cleaned;
    } cases[] = {
        {"a||b", "a|b"},
        {"a|||||b", "a|b"},
        {"ends with |", "ends with "},
        {"||", ""},
        {"|starts", "|starts"},
        // a GBK character whose second byte is "|": a blank keeps it from joining the separator
        {"\x81|", "\x81| "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cleanListField(c.field), c.cleaned) << c.field;
    }
    // Round trip through the writer and the strict parser: the separators inside fields are
    // cleaned, and the trailing "|" after the ASCII bytes of the second row is simply dropped, so
    // both rows survive.
    const std::vector<ItemRow> rows{{"买||送", "1||2", "http://x/?a=1||2", "12||34"}, {"x|", "p|", "ad|", "9|"}};
    const StrictListText parsed = parseListTextStrictly(listFileText(rows));
    ASSERT_EQ(parsed.badLineNumber, 0u);
    ASSERT_EQ(parsed.rows.size(), 2u);
    EXPECT_EQ(parsed.rows[0], (ItemRow{"买|送", "1|2", "http://x/?a=1|2", "12|34"}));
    EXPECT_EQ(parsed.rows[1], (ItemRow{"x", "p", "ad", "9"}));
}

// Each taken row removes one matching row, the first match, and the rest keep their order.
// {c,a,b,a,b} minus b, a and c leaves {a,b}. The "gone" row matches nothing and is ignored.
TEST(TakenRows, RemovesOneRowPerTakenRowAndKeepsTheRest) {
    const ItemRow a{"a", "1", "x", "1"};
    const ItemRow b{"b", "2", "y", "2"};
    const ItemRow c{"c", "3", "z", "3"};
    EXPECT_EQ(rowsTakenOut({a, b, a, c}, {a, c}), (std::vector<ItemRow>{b, a}));
    std::vector<ItemRow> now{c, a, b, a, b};
    removeTakenRows(now, {b, a, c, {"gone", "", "", "9"}});
    EXPECT_EQ(now, (std::vector<ItemRow>{a, b}));
}

// A bad line stops the update before the callback's row is written. The state is BadLine, and the
// number and text of the first offending line are reported, the text without its "\r\n". The file
// keeps its exact bytes.
TEST_F(ListFolder, AFileWithALineThatIsNotARowIsNeverWritten) {
    const fs::path notes = file("notes.txt");
    const std::string text = "my notes\r\nsecond line\r\n";
    write(notes, text);
    const ListUpdate update = updateListFile(
        notes,
        [](std::vector<ItemRow>& rows) {
            rows.push_back({"a", "1", "x", "1"});
        },
        true);
    EXPECT_EQ(update.state, ListUpdateState::BadLine);
    EXPECT_EQ(update.badLineNumber, 1u);
    EXPECT_EQ(update.badLine, "my notes");
    EXPECT_EQ(read(notes), text);
}

// The write lands in the link's target and leaves the link in place. The target keeps mode 0600.
// Going by the saved text "new||3||2||y", the file stores the fourth field second and the second
// and third fields after it.
TEST_F(ListFolder, WriteThroughASymbolicLinkKeepsTheLinkAndTheMode) {
    const fs::path target = file("real-list.txt");
    const fs::path link = file("list.txt");
    write(target, "old||1||2||x\r\n");
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    fs::create_symlink(target.filename(), link);
    ASSERT_TRUE(writeListFile(link, {{"new", "2", "y", "3"}}));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read(target), "new||3||2||y\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(listLockPath(link), listLockPath(target)) << "the link and its target share one lock";
}

TEST_F(ListFolder, OnlyTemporariesOfEndedWritersAreRemoved) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child);
    const std::string alive = std::to_string(::getpid());
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {"list.txt.part" + dead + "-0", true},
        {"package.csv.part" + dead + "-17", true},
        {"list.txt.part" + alive + "-0", false},
        {"list.txt.part1-0", false}, // init runs: never a writer of ours that ended
        {"list.txt.backup", false},
        {"list.txt.part" + dead, false},
        {"list.txt.part" + dead + "-x", false},
        {"notes.part-1", false},
    };
    for (const auto& c : cases) {
        write(file(c.name), "x");
    }
    app::removeStaleTemporaries(m_folder);
    for (const auto& c : cases) {
        EXPECT_EQ(fs::exists(file(c.name)), !c.removed) << c.name;
    }
}

// Three threads each add 25 rows with distinct ids. If two updates could interleave their read and
// their write, one row would vanish and the count would fall below 75.
TEST_F(ListFolder, ConcurrentUpdatesLoseNoRow) {
    const fs::path list = file("list.txt");
    constexpr int kThreads = 3;
    constexpr int kRowsEach = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&list, t] {
            for (int i = 0; i < kRowsEach; ++i) {
                const std::string id = std::to_string(t * 100 + i);
                updateListFile(
                    list,
                    [&id](std::vector<ItemRow>& rows) {
                        rows.push_back({"n" + id, "1", "a", id});
                    },
                    true);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(readListFile(list)->size(), static_cast<std::size_t>(kThreads * kRowsEach));
}

// A second claim fails even from another thread of the same process. The row-update lock stays
// available while the claim is held. Once the first claim is destroyed at the closing brace, the
// path can be claimed again.
TEST_F(ListFolder, ConcurrentJobClaimsExcludeEachOther) {
    const fs::path list = file("list.txt");
    {
        const ListJobClaim first(list);
        ASSERT_TRUE(first.claimed());
        bool secondClaimed = true;
        std::thread other([&] { secondClaimed = ListJobClaim(list).claimed(); });
        other.join();
        EXPECT_FALSE(secondClaimed);
        const ListFileLock update(list);
        EXPECT_TRUE(update.held()) << "a claimed list still takes row updates";
    }
    EXPECT_TRUE(ListJobClaim(list).claimed()) << "the claim ends with its job";
}

} // namespace
} // namespace fenwright::itemlist
