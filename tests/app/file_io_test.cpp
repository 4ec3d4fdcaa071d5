/*
 * Tests replaceFileAtomically and failureReason. modeOf reads permission bits through stat, and
 * entriesIn counts a folder's direct entries. One table writes through new folders, an existing
 * file, relative and chained links and a dangling link. It checks where the bytes land, the mode
 * they end with, that a link stays a link, and that no ".part" file remains. A second table checks
 * that each failure returns its errc and leaves the entry count as it was. A custom category
 * checks that failureReason turns UTF-8 system text into GBK.
 */
#include "app/file_io.h"
#include "temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fenwright::app {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempFolder;
using test::writeBytes;

unsigned modeOf(const fs::path& path) {
    struct stat info {};
    // stat follows links, so a link reports its target's mode; the mask 07777 keeps the
    // permission, setuid, setgid and sticky bits and drops the type bits; 0 when stat fails.
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

std::size_t entriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Each case prepares the folder, writes `written` and finds the bytes in `landsIn` with `mode`; a link written
// through stays a link.
TEST(ReplaceFileAtomically, TheBytesLandInTheFileANameStandsFor) {
    // mode is what the landed file must have; for an existing target such as old.txt its 0600 must
    // survive the replace.
    const struct {
        const char* name;
        void (*prepare)(const fs::path& folder);
        const char* written;
        const char* landsIn;
        unsigned mode;
    } cases[] = {
        {"a new file in new folders", [](const fs::path&) {}, "a/b/new.txt", "a/b/new.txt", 0644},
        {"an existing file keeps its mode",
         [](const fs::path& folder) {
             writeBytes(folder / "old.txt", "old");
             ::chmod((folder / "old.txt").c_str(), 0600);
         },
         "old.txt", "old.txt", 0600},
        {"a relative link's target",
         [](const fs::path& folder) {
             writeBytes(folder / "real" / "list.txt", "old");
             ::chmod((folder / "real" / "list.txt").c_str(), 0640);
             // The link is relative, so it resolves against its own folder to
             // folder/real/list.txt.
             fs::create_symlink("real/list.txt", folder / "link.txt");
         },
         "link.txt", "real/list.txt", 0640},
        {"the end of a chain of links",
         [](const fs::path& folder) {
             writeBytes(folder / "real.txt", "old");
             ::chmod((folder / "real.txt").c_str(), 0600);
             // An absolute link sits behind a relative one, and both must be followed to reach
             // real.txt.
             fs::create_symlink(folder / "real.txt", folder / "middle.txt");
             fs::create_symlink("middle.txt", folder / "link.txt");
         },
         "link.txt", "real.txt", 0600},
        {"a dangling link's target is made",
         [](const fs::path& folder) { fs::create_symlink("made.txt", folder / "link.txt"); }, "link.txt", "made.txt",
         0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        c.prepare(folder.path());
        // Recorded before writing, so the check afterwards can tell whether the link was replaced
        // by a regular file.
        const bool viaLink = fs::is_symlink(folder.path() / c.written);
        const std::error_code error = replaceFileAtomically(folder.path() / c.written, "new bytes");
        ASSERT_FALSE(error) << error.message();
        EXPECT_EQ(readBytes(folder.path() / c.landsIn), "new bytes");
        EXPECT_EQ(modeOf(folder.path() / c.landsIn), c.mode);
        EXPECT_EQ(fs::is_symlink(folder.path() / c.written), viaLink);
        // Recursive, so a leftover temporary in a created subfolder such as a/b is caught as well.
        for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
            EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
        }
    }
}

TEST(ReplaceFileAtomically, AFailureSaysWhyAndLeavesEverythingAsItWas) {
    const struct {
        const char* name;
        void (*prepare)(const fs::path& folder);
        const char* written;
        ParentFolders folders;
        // folders chooses whether missing parents are made: with mustExist, "none" is not created
        // and ENOENT comes back.
        std::errc expected;
    } cases[] = {
        {"a missing folder that must exist", [](const fs::path&) {}, "none/x.txt", ParentFolders::mustExist,
         std::errc::no_such_file_or_directory},
        {"a file where a folder should be", [](const fs::path& folder) { writeBytes(folder / "plain", "x"); },
         "plain/x.txt", ParentFolders::create, std::errc::not_a_directory},
        {"a folder in the file's place", [](const fs::path& folder) { fs::create_directory(folder / "dir"); }, "dir",
         ParentFolders::create, std::errc::is_a_directory},
        {"a link that loops", [](const fs::path& folder) { fs::create_symlink("loop", folder / "loop"); }, "loop",
         ParentFolders::create, std::errc::too_many_symbolic_link_levels},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        c.prepare(folder.path());
        const std::size_t before = entriesIn(folder.path());
        // Comparing an error_code with an errc goes through the generic category, so the system's
        // ELOOP matches too_many_symbolic_link_levels.
        EXPECT_EQ(replaceFileAtomically(folder.path() / c.written, "new", c.folders), c.expected);
        EXPECT_EQ(entriesIn(folder.path()), before) << "no temporary file is left";
    }
}

// A category whose words are UTF-8, as the system's are under a Chinese locale.
class ChineseWords : public std::error_category {
public:
    const char* name() const noexcept override { return "chinese"; }
    // Gives the same UTF-8 message for every code, as the system's text reads under a Chinese
    // locale.
    std::string message(int) const override { return reinterpret_cast<const char*>(u8"磁盘已满"); }
};

TEST(FailureReason, TheSystemsWordsBecomeGbk) {
    static const ChineseWords category;
    // A generic error's ASCII message passes through the conversion unchanged.
    EXPECT_EQ(failureReason(std::error_code(1, category)), "磁盘已满");
    EXPECT_EQ(failureReason(std::make_error_code(std::errc::no_space_on_device)), "No space left on device");
}

} // namespace
} // namespace fenwright::app
