#include "cli_fixture.h"
#include "support/temp_dir.h"

#include <fstream>
#include <sstream>

// A settings file the command line cannot fully use still lets it run: it says what is wrong on standard error,
// once, and keeps every setting it can read (the simulator's hosts, the good resolve entries).
namespace fenwright::cli::testing {
namespace {

using namespace std::string_literals;

class SettingsFile : public CliEndToEnd {
protected:
    std::string settings() const { return testsupport::TempDir::readFile(sim.optionsFile()); }
    void writeSettingsBytes(const std::string& bytes) const {
        std::ofstream(sim.optionsFile(), std::ios::binary | std::ios::trunc) << bytes;
    }
    // The lines of standard error that contain a piece of text.
    static std::size_t linesWith(const std::string& err, const std::string& piece) {
        std::istringstream in(err);
        std::size_t count = 0;
        for (std::string line; std::getline(in, line);) {
            count += line.find(piece) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // Adds one item of the simulator by its page and tells whether it reached the list.
    bool addsAnItem(testsupport::ProcessResult& result) {
        const marketsim::Item item = catalogue().itemsOfShop(marketsim::Catalogue::kShopOnePage)[0];
        result = cli({"add", "--mode", "single", itemAddress(item.id)});
        const std::vector<itemlist::ItemRow> rows = listRows();
        return result.exitCode == 0 && rows.size() == 1 && rows[0].id == std::to_string(item.id);
    }
};

TEST_F(SettingsFile, MalformedResolveEntriesAreReportedOnceAndTheOthersStillReachTheServer) {
    std::string text = settings();
    const std::size_t resolve = text.find("resolve=");
    ASSERT_NE(resolve, std::string::npos);
    text.insert(resolve + 8, "item.sim.test:80:not-an-address, broken , x:99999:127.0.0.1,");
    writeSettingsBytes(text);

    testsupport::ProcessResult result;
    EXPECT_TRUE(addsAnItem(result)) << result.out << result.err;
    EXPECT_EQ(linesWith(result.err, "[NET] resolve"), 1u) << result.err;
    EXPECT_EQ(linesWith(result.err, "item.sim.test:80:not-an-address"), 1u) << result.err;
}

TEST_F(SettingsFile, CutFileIsNamedOnceAndItsReadableKeysStillApply) {
    writeSettingsBytes(settings() + "[DL_P");
    testsupport::ProcessResult result;
    EXPECT_TRUE(addsAnItem(result)) << result.out << result.err;
    EXPECT_EQ(linesWith(result.err, utf8(u8"配置文件 options.ini 无法按设置读取")), 1u) << result.err;
}

struct UnreadableCase {
    const char* name;
    std::string bytes;
};

// Commands that reach no server, since such a file names no test hosts.
TEST_F(SettingsFile, BinaryAndUtf16FilesAreNamedOnceAndTheCommandGoesOn) {
    const UnreadableCase cases[] = {
        {"UTF-16 with its mark", "\xFF\xFE[\0D\0L\0_\0P\0I\0C\0]\0\r\0\n\0f\0a\0l\0l\0=\0003\0\r\0\n\0"s},
        {"binary", "\x7F"
                   "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0>\0"s},
    };
    writeList({{"已有", "", "http://x/1", "1"}});
    for (const UnreadableCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettingsBytes(c.bytes);
        const testsupport::ProcessResult result = cli({"list", "show"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(linesWith(result.err, utf8(u8"配置文件 options.ini 无法按设置读取")), 1u) << result.err;
        EXPECT_EQ(testsupport::TempDir::readFile(sim.optionsFile()), c.bytes) << "the file is left as it is";
    }
}

} // namespace
} // namespace fenwright::cli::testing
