#include "app/data_folder.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

namespace fenwright::app {
namespace {

namespace fs = std::filesystem;

TEST(ResolveDataFolder, PrefersOptionThenProgramFolderThenUserFolder) {
    test::TempFolder folder;
    const fs::path writable = folder.path();
    const fs::path absent = folder.path() / "not-there";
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
    EXPECT_EQ(defaultDataFolder(installed / ".", installed, user), "/home/u/.local/share/fenwright");
    EXPECT_EQ(defaultDataFolder(other, installed, user), other) << "a copy elsewhere keeps its own folder";
    EXPECT_EQ(defaultDataFolder(other, "", user), other);
    EXPECT_EQ(defaultDataFolder(installed, installed, {std::nullopt, std::nullopt}), installed);
}

} // namespace
} // namespace fenwright::app
