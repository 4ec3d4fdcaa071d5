/*
 * Tests folderWriteProblem and folderRefusalMessage. A table of targets covers a writable folder
 * with a Chinese name, a missing folder, a file, a path below a file and /sys. Each must give no
 * problem, or a reason that, converted back from GBK, equals the system's message for the expected
 * errno. entriesOf lists the temp folder recursively before and after the probes, so any test file
 * left behind fails the test.
 */
#include "app/folder_check.h"
#include "temp_folder.h"
#include "text/encoding.h"

#include <gtest/gtest.h>
#include <system_error>
#include <vector>

namespace fenwright::app {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> entriesOf(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        entries.push_back(entry.path());
    }
    return entries;
}

// The reason must be the system's own words, turned into GBK once: converted back it reads as the system wrote it.
TEST(FolderWriteProblem, NamesTheSystemsReasonAndLeavesNothingBehind) {
    test::TempFolder folder;
    // The u8 literal gives the folder a non-ASCII name, so the probe must cope with a UTF-8 path.
    const fs::path writable = folder.path() / u8"写得进";
    fs::create_directory(writable);
    test::writeBytes(folder.path() / "a-file", "x");
    const struct {
        const char* name;
        fs::path target;
        int expectedError; // 0: writable
    } cases[] = {
        {"writable folder with a Chinese name", writable, 0},
        {"missing folder", folder.path() / "not-there", ENOENT},
        {"a file, not a folder", folder.path() / "a-file", ENOTDIR},
        {"below a file", folder.path() / "a-file" / "sub", ENOTDIR},
        // sysfs refuses new files even to root, where permission bits would not
        {"a folder nobody may write", "/sys", EACCES},
    };
    const std::vector<fs::path> before = entriesOf(folder.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> problem = folderWriteProblem(c.target);
        if (c.expectedError == 0) {
            EXPECT_FALSE(problem.has_value());
            continue;
        }
        ASSERT_TRUE(problem.has_value());
        // Turning the GBK reason back to UTF-8 gives the system's text only if it was converted
        // exactly once.
        EXPECT_EQ(text::gbkToUtf8(*problem), std::system_category().message(c.expectedError));
    }
    // Checked once after all cases, so a probe file left in any of the temp folder's entries shows
    // up here.
    EXPECT_EQ(entriesOf(folder.path()), before);
}

TEST(FolderWriteProblem, RefusalNamesTheFolderInGbk) {
    // The message joins a fixed GBK prefix, the folder path and the reason in parentheses.
    EXPECT_EQ(folderRefusalMessage(fs::path(u8"/home/卖家/数据包"), "Permission denied"),
              "数据包保存文件夹无法写入：/home/卖家/数据包 (Permission denied)");
}

} // namespace
} // namespace fenwright::app
