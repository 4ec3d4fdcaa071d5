/*
 * Runs fenwright-cli list show, dedupe, min-commission and export-xlsx on list files in the
 * simulator's data folder, and also runs wrong command lines. It checks printed text, exit codes,
 * the single error line on standard error and the rows left in the list. Refused runs exit with 2,
 * leave the list file byte for byte as it was and send no request to the simulator.
 */
#include "app/settings_io.h"
#include "cli_fixture.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <fstream>

namespace fenwright::cli::testing {
namespace {

using itemlist::ItemRow;

class ListCommand : public CliEndToEnd {
protected:
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        // Names come back in file order.
        for (const ItemRow& row : listRows()) {
            result.push_back(row.name);
        }
        return result;
    }
};

TEST_F(ListCommand, ListWrittenAndReadBackIsUnchanged) {
    const std::vector<ItemRow> rows{{"连衣裙 新款", "", "http://item.test/item.htm?id=1", "1"},
                                    {"茶杯", "9.90", "http://item.test/item.htm?id=2", "2"}};
    writeList(rows);
    const std::string before = testsupport::TempDir::readFile(listFile());

    const testsupport::ProcessResult show = cli({"list", "show"});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    // show prints name||id||price||address, a field order other than ItemRow's (name, price,
    // address, id), with LF line ends and a closing count line.
    EXPECT_EQ(show.out, utf8(u8"连衣裙 新款||1||||http://item.test/item.htm?id=1\n"
                             u8"茶杯||2||9.90||http://item.test/item.htm?id=2\n宝贝数：2\n"));

    const testsupport::ProcessResult dedupe = cli({"list", "dedupe"});
    ASSERT_EQ(dedupe.exitCode, 0) << dedupe.err;
    // Dedupe of rows with different names writes back the same bytes.
    EXPECT_EQ(testsupport::TempDir::readFile(listFile()), before);
    EXPECT_EQ(listRows(), rows);
}

TEST_F(ListCommand, DedupeOfABAAKeepsAB) {
    // The three A rows differ in every field but the name; the first one is kept and the others
    // are dropped.
    writeList({{"A", "1", "a1", "1"}, {"B", "2", "b", "2"}, {"A", "3", "a3", "3"}, {"A", "4", "a4", "4"}});
    const testsupport::ProcessResult result = cli({"list", "dedupe"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(messages(result.out), (std::vector<std::string>{utf8(u8"  去除重复后，余2  个宝贝")}));
    EXPECT_EQ(listRows(), (std::vector<ItemRow>{{"A", "1", "a1", "1"}, {"B", "2", "b", "2"}}));
}

TEST_F(ListCommand, MinimumCommissionOfOnePointNineKeepsOneAndAbove) {
    // With 1.9, rows a (1.5), b (1) and e (12) are kept, and c (0.5) and d (empty) are dropped.
    writeList({{"a", "1.5", "x", "1"},
               {"b", "1", "x", "2"},
               {"c", "0.5", "x", "3"},
               {"d", "", "x", "4"},
               {"e", "12", "x", "5"}});
    const testsupport::ProcessResult result = cli({"list", "min-commission", "1.9"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(messages(result.out), (std::vector<std::string>{utf8(u8"  去除低佣金宝贝后，余3  个宝贝")}));
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "e"}));
}

TEST_F(ListCommand, ExportXlsxWritesAWorkbookWithoutTouchingTheList) {
    writeList({{"茶杯", "9.90", "x", "2"}});
    const std::filesystem::path out = sim.dataDir() / "list.xlsx";
    const testsupport::ProcessResult result = cli({"list", "export-xlsx", out.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // A workbook is a zip archive, whose bytes start with "PK".
    EXPECT_EQ(testsupport::TempDir::readFile(out).substr(0, 2), "PK");
    EXPECT_EQ(listRows().size(), 1u);
}

TEST_F(ListCommand, ListFileInUtf8IsReadAsUtf8) {
    // The list is written in UTF-8 with a CR LF end, and show prints it unchanged apart from the
    // LF end.
    std::ofstream(listFile(), std::ios::binary) << utf8(u8"连衣裙||7||1.5||http://x/7\r\n");
    const testsupport::ProcessResult result = cli({"list", "show"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, utf8(u8"连衣裙||7||1.5||http://x/7\n宝贝数：1\n"));
}

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string message; // the one line on standard error, UTF-8, after "fenwright-cli: "
};

TEST_F(ListCommand, BadUsageAndUnreadableFilesExitWithTwoAndOneLineNamingTheFault) {
    const std::string folder = sim.dataDir().string();
    // Each case must exit with 2, print nothing on standard output and write exactly
    // "fenwright-cli: " plus its message and a newline on standard error; no case may reach the
    // simulator.
    const UsageCase cases[] = {
        {"no command", {}, "missing command (add, list, collect, folders or package); see --help"},
        {"unknown command", {"collectall"}, "unknown command 'collectall'; see --help"},
        {"unknown option", {"list", "show", "--colour"}, "unknown option --colour"},
        {"option without value", {"list", "show", "--list"}, "option --list needs a value"},
        {"option given twice", {"list", "show", "--list", "a", "--list", "b"}, "option --list given twice"},
        {"missing list file",
         {"list", "show", "--list", "/nonexistent/list.txt"},
         "cannot read list file /nonexistent/list.txt"},
        {"missing list file with a Chinese name",
         {"list", "show", "--list", utf8(u8"/nonexistent/宝贝列表.txt")},
         utf8(u8"cannot read list file /nonexistent/宝贝列表.txt")},
        {"list file is a folder", {"list", "dedupe", "--list", folder}, "cannot read list file " + folder},
        {"unknown list command", {"list", "sort"}, "unknown list command 'sort'"},
        {"min-commission without N",
         {"list", "min-commission"},
         "usage: fenwright-cli list min-commission N [--list FILE]"},
        {"add without mode", {"add", "http://x"}, "add needs --mode single|list|shop"},
        {"add with unknown mode",
         {"add", "--mode", utf8(u8"店铺"), "http://x"},
         utf8(u8"unknown mode '店铺' (single, list or shop)")},
        {"shop mode with two addresses",
         {"add", "--mode", "shop", "http://a/", "http://b/"},
         "list and shop modes take one ADDRESS"},
        {"pages not a range",
         {"add", "--mode", "shop", "--pages", "ten", "http://a/"},
         "--pages takes START-END, e.g. 10-45"},
        {"add without address", {"add", "--mode", "single"}, "add needs an ADDRESS"},
        {"a collect switch given to list", {"list", "show", "--swap-images"}, "list does not take --swap-images"},
        {"an add option given to list", {"list", "dedupe", "--mode", "shop"}, "list does not take --mode"},
        {"a collect option given to add",
         {"add", "--mode", "single", "--out", "x.csv", "http://x"},
         "add does not take --out"},
        {"an add option given to collect", {"collect", "--pages", "1-2"}, "collect does not take --pages"},
    };
    for (const UsageCase& c : cases) {
        const testsupport::ProcessResult result = cli(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.name;
        EXPECT_EQ(result.err, "fenwright-cli: " + c.message + "\n") << c.name;
        EXPECT_EQ(result.out, "") << c.name;
    }
    EXPECT_TRUE(sim.server().requests().empty());
}

TEST_F(ListCommand, AFileThatIsNotAListIsRefusedAndLeftAsItWas) {
    // Its first line, "shopping", has no separators, so it is not a row.
    const std::string notes = "shopping\r\nmilk||2\r\n";
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> arguments;
        const char* line;
    } cases[] = {
        {"dedupe of notes", notes, {"list", "dedupe"}, "line 1 is not a row"},
        {"min-commission of notes", notes, {"list", "min-commission", "1"}, "line 1 is not a row"},
        {"show of a CSV", "a||1||2||x\r\nname,id,price\r\n", {"list", "show"}, "line 2 is not a row"},
        {"add to notes", notes, {"add", "--mode", "single", "http://item.sim.test/item.htm?id=1"}, "line 1"},
        {"dedupe of garbage", std::string("\x01\xff\x00garbage", 10), {"list", "dedupe"}, "line 1 is not a row"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(listFile(), std::ios::binary) << c.text;
        const testsupport::ProcessResult result = cli(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.line), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(testsupport::TempDir::readFile(listFile()), c.text);
    }
    EXPECT_TRUE(sim.server().requests().empty());
}

TEST_F(ListCommand, MinimumCommissionThatIsNoAmountIsRefused) {
    writeList({{"a", "0.5", "x", "1"}, {"b", "3", "y", "2"}});
    const std::string before = testsupport::TempDir::readFile(listFile());
    // Letters, an exponent, a decimal comma, too many digits, a negative amount and an empty
    // argument are each refused without changing the list.
    for (const char* amount : {"abc", "1e5", "3,00", "99999999999999999999", "-1", ""}) {
        const testsupport::ProcessResult result = cli({"list", "min-commission", amount});
        EXPECT_EQ(result.exitCode, 2) << amount;
        EXPECT_NE(result.err.find("is not an amount of yuan"), std::string::npos) << amount << ": " << result.err;
        EXPECT_EQ(testsupport::TempDir::readFile(listFile()), before) << amount;
    }
}

TEST_F(ListCommand, RowsWithTheSeparatorInAFieldSurviveAndCount) {
    writeList({{"买一||送一", "1.00", "http://x/1", "1"}, {"b", "2", "http://x/2", "2"}});
    const testsupport::ProcessResult result = cli({"list", "show"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find(utf8(u8"宝贝数：2")), std::string::npos) << result.out;
    // The "||" inside the name is printed as one bar, so the line still splits into four fields
    // and the count stays 2.
    EXPECT_NE(result.out.find(utf8(u8"买一|送一||1||1.00||http://x/1")), std::string::npos) << result.out;
}

TEST_F(ListCommand, AMissingSettingsFileIsCreatedFresh) {
    // A new folder without a settings file is given as the data folder, while the list comes from
    // --list.
    testsupport::TempDir folder("fenwright-cli-fresh");
    writeList({});
    const testsupport::ProcessResult result = sim.run(
        FENWRIGHT_CLI_PATH, {"list", "show", "--data-dir", folder.path().string(), "--list", listFile().string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The run creates options/options.ini under that folder with exactly the fresh settings text.
    EXPECT_EQ(testsupport::TempDir::readFile(folder.path() / "options" / "options.ini"), app::freshSettingsText());
}

} // namespace
} // namespace fenwright::cli::testing
