/*
 * Tests how the data folder and the browser profile folder inside it are chosen. resolveDataFolder
 * is driven by a table of option, program folder and an environment of XDG_DATA_HOME then HOME. It
 * must try the option, a writable program folder, an absolute XDG_DATA_HOME, then
 * HOME/.local/share, and finally fall back to the program folder. defaultDataFolder must send an
 * installed program's data to the user's folder while other copies keep their own.
 * browserProfileFolder must yield an owner-only folder, refuse a file in its place, and refuse a
 * link without touching its target's mode.
 */
#include "app/data_folder.h"
#include "temp_folder.h"

#include <functional>
#include <gtest/gtest.h>

namespace fenwright::app {
namespace {

namespace fs = std::filesystem;

TEST(ResolveDataFolder, PrefersOptionThenProgramFolderThenUserFolder) {
    test::TempFolder folder;
    // The temp folder serves as a writable program folder; absent names a folder that does not
    // exist and so cannot be written.
    const fs::path writable = folder.path();
    const fs::path absent = folder.path() / "not-there";
    // In the relative case "rel" is skipped and HOME is used just as when XDG_DATA_HOME is unset;
    // with neither known, the absent program folder is still the answer.
    const struct {
        const char* name;
        std::optional<fs::path> option;
        fs::path program;
        UserFolderEnvironment environment;
        fs::path expected;
    } cases[] = {
        {"--data-dir wins", fs::path("/srv/fenwright"), writable, {"/xdg", "/home/u"}, "/srv/fenwright"},
        {"writable program folder", std::nullopt, writable, {"/xdg", "/home/u"}, writable},
        {"XDG_DATA_HOME", std::nullopt, absent, {"/xdg", "/home/u"}, "/xdg/fenwright"},
        {"relative XDG_DATA_HOME is ignored",
         std::nullopt,
         absent,
         {"rel", "/home/u"},
         "/home/u/.local/share/fenwright"},
        {"HOME", std::nullopt, absent, {std::nullopt, "/home/u"}, "/home/u/.local/share/fenwright"},
        {"nothing known", std::nullopt, absent, {std::nullopt, std::nullopt}, absent},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolveDataFolder(c.option, c.program, c.environment), c.expected) << c.name;
    }
}

// A program path that names a regular file is no usable folder, so the choice falls through to
// HOME.
TEST(ResolveDataFolder, ProgramFileIsNoFolder) {
    test::TempFolder folder;
    test::writeBytes(folder.path() / "fenwright", "program");
    EXPECT_EQ(resolveDataFolder(std::nullopt, folder.path() / "fenwright", {std::nullopt, "/home/u"}),
              "/home/u/.local/share/fenwright");
}

TEST(DefaultDataFolder, TheInstalledProgramKeepsItsDataInTheUsersFolderEvenWhereItsFolderIsWritable) {
    test::TempFolder folder;
    const fs::path installed = folder.path() / "bin";
    const fs::path other = folder.path() / "build";
    fs::create_directories(installed);
    fs::create_directories(other);
    const UserFolderEnvironment user{std::nullopt, "/home/u"};
    EXPECT_EQ(defaultDataFolder(installed, installed, user), "/home/u/.local/share/fenwright");
    // installed / "." must still count as the installed folder, so the folders are compared, not
    // their spelling.
    EXPECT_EQ(defaultDataFolder(installed / ".", installed, user), "/home/u/.local/share/fenwright");
    EXPECT_EQ(defaultDataFolder(other, installed, user), other) << "a copy elsewhere keeps its own folder";
    // An empty installed folder means none is known, so any program folder keeps its own data.
    EXPECT_EQ(defaultDataFolder(other, "", user), other);
    // With neither XDG_DATA_HOME nor HOME, even the installed program keeps its data in its own
    // folder.
    EXPECT_EQ(defaultDataFolder(installed, installed, {std::nullopt, std::nullopt}), installed);
}

// The browser folder holds the seller's login: owner-only whatever was there, and never through a link to a
// folder elsewhere, whose mode is not ours to change.
TEST(BrowserProfileFolder, IsOwnerOnlyOrNone) {
    // before shapes what lies at data/browser first; made says whether a folder must be returned.
    const struct {
        const char* name;
        std::function<void(const fs::path& data)> before;
        bool made;
    } cases[] = {
        {"missing data folder", [](const fs::path&) {}, true},
        {"a folder open to all",
         [](const fs::path& data) {
             fs::create_directories(data / "browser");
             // fs::perms::all is 0777, which the call must tighten to owner_all, 0700.
             fs::permissions(data / "browser", fs::perms::all);
         },
         true},
        {"a file in its place", [](const fs::path& data) { test::writeBytes(data / "browser", "x"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const fs::path data = folder.path() / "data";
        // In the first case nothing exists yet, so browserProfileFolder must create the data
        // folder as well.
        c.before(data);
        const std::optional<fs::path> browser = browserProfileFolder(data);
        EXPECT_EQ(browser.has_value(), c.made);
        if (browser) {
            EXPECT_EQ(*browser, data / "browser");
            EXPECT_EQ(fs::status(*browser).permissions(), fs::perms::owner_all);
        }
    }
    // a link to a folder elsewhere: refused, and that folder's mode left as it was
    test::TempFolder folder;
    fs::create_directories(folder.path() / "elsewhere");
    fs::permissions(folder.path() / "elsewhere", fs::perms::all);
    fs::create_directories(folder.path() / "data");
    // The link sits where the browser folder belongs and points at a 0777 folder outside data.
    fs::create_directory_symlink(folder.path() / "elsewhere", folder.path() / "data" / "browser");
    EXPECT_FALSE(browserProfileFolder(folder.path() / "data"));
    EXPECT_EQ(fs::status(folder.path() / "elsewhere").permissions(), fs::perms::all);
}

} // namespace
} // namespace fenwright::app
