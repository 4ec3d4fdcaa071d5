/*
 * Runs the `package check` and `package show` commands of fenwright-cli end to end and compares
 * their exit status, standard output and standard error with exact expected text. Packages are
 * built in the simulator's data folder by `writePackage`, which calls `package::packageContent`
 * and writes a picture file beside each one. One test instead lets the real `collect` job write a
 * package, then checks that `package::readPackageText` gives back the same bytes and that `package
 * check` reports only the showcase dress. Expected texts are spelled in UTF-8, so GBK-built
 * messages are converted with `text::gbkToUtf8` before comparison.
 */
#include "app/settings_io.h"
#include "cli_fixture.h"
#include "marketsim/showcase.h"
#include "package/package_reader.h"
#include "package/package_writer.h"
#include "text/encoding.h"

#include <fstream>
#include <sstream>

// `fenwright-cli package check|show` on packages written here and on one the real job collected.
namespace fenwright::cli::testing {
namespace {

// The bytes written as every package's "main.tbi" picture file.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0") + "JFIF";

// Fixture that builds packages under `sim.dataDir()` and splits command output into lines.
class PackageCommand : public CliEndToEnd {
protected:
    // A package of the records beside its image folder holding the pictures "main.tbi" names.
    std::filesystem::path writePackage(const std::vector<model::ItemRecord>& records, const std::string& name = "p") {
        // The package is "<name>.csv", and its picture folder is "<name>" beside it, without the
        // extension.
        const std::filesystem::path csv = sim.dataDir() / (name + ".csv");
        std::filesystem::create_directories(sim.dataDir() / name);
        writeBytes(sim.dataDir() / name / "main.tbi", kJpeg);
        // Written in the Assistant 5 layout with an empty third argument; every call with the same
        // name overwrites the previous package and picture.
        writeBytes(csv, package::packageContent(records, model::PackageLayout::Assistant5, ""));
        return csv;
    }
    // Binary mode keeps "\r\n" and non-ASCII bytes exactly as given.
    static void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A record with a title, ids, price, stock and a picture entry naming "main", the file
    // `writePackage` provides, so it is expected to pass `check` with no problem.
    static model::ItemRecord sound(const std::string& id) {
        model::ItemRecord record;
        record.title = "夏季茶杯";
        record.itemId = id;
        record.num_id = id;
        record.price = "9.9";
        record.num = "3";
        record.picture = "main:1:0:|;";
        return record;
    }
    // Splits on '\n' and drops it; a final line without '\n' is still kept, and empty text gives
    // no lines.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> result;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            result.push_back(line);
        }
        return result;
    }
};

// Each case writes "p.csv", optionally with a ".incomplete" file of the job's marks, then compares
// the exit code and the exact report.
TEST_F(PackageCommand, CheckExitsWithZeroForNoProblemOneForSomeTwoForNoPackage) {
    // Record 2 breaks only the price rule, record 3 only the brand-word rule.
    model::ItemRecord noPrice = sound("2");
    noPrice.price = "";
    model::ItemRecord branded = sound("3");
    branded.title = catalogue().brandWords().at(0) + "茶杯";
    const struct {
        const char* name;
        std::vector<model::ItemRecord> records;
        std::string incomplete; // the job's marks beside the package, GBK
        int exitCode;
        std::string out; // UTF-8
    } cases[] = {
        {"sound", {sound("1")}, "", 0, utf8(u8"共1条记录，没有发现问题\n")},
        {"empty package", {}, "", 0, utf8(u8"共0条记录，没有发现问题\n")},
        {"no price", {sound("1"), noPrice}, "", 1, utf8(u8"2\t2\tprice\t价格为空\n共2条记录，1条有问题，共1个问题\n")},
        {"a brand word of the vendor's list",
         {branded},
         "",
         1,
         "1\t3\ttitle\t" + text::gbkToUtf8("标题含品牌词：" + catalogue().brandWords().at(0)) + "\n" +
             utf8(u8"共1条记录，1条有问题，共1个问题\n")},
        {"marked incomplete by its job",
         {sound("1"), sound("4")},
         "4\t手机描述\r\n",
         1,
         utf8(u8"2\t4\t-\t采集未完成：手机描述\n共2条记录，1条有问题，共1个问题\n")},
    };
    // Every case reuses the name "p", so the package and its picture are rewritten each time.
    for (const auto& c : cases) {
        const std::filesystem::path csv = writePackage(c.records);
        // Clears the marks of an earlier case; removing a file that is not there just returns
        // false.
        std::filesystem::remove(sim.dataDir() / "p.csv.incomplete");
        if (!c.incomplete.empty()) {
            writeBytes(sim.dataDir() / "p.csv.incomplete", c.incomplete);
        }
        // Report rows are "row<TAB>id<TAB>field<TAB>problem", followed by a count line, as the
        // cases spell out.
        const testsupport::ProcessResult result = cli({"package", "check", csv.string()});
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << c.name;
    }
}

// Every case must exit with 2, print nothing on standard output and put exactly one line on
// standard error.
TEST_F(PackageCommand, WhatIsNoPackageOrNoUsageExitsWithTwoAndOneLine) {
    // A "||"-separated list row, which has no package header, so `check` rejects it.
    writeBytes(sim.dataDir() / "list.csv", "茶杯||7||1.5||http://x/7\r\n");
    const std::string folder = sim.dataDir().string();
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string err; // UTF-8
    } cases[] = {
        {"a list file",
         {"package", "check", (sim.dataDir() / "list.csv").string()},
         utf8(u8"fenwright-cli: 不是本程序的数据包：开头不是淘宝助理4.X或5.X数据包的表头（GBK编码）\n")},
        {"a missing file",
         {"package", "show", folder + "/none.csv"},
         utf8(u8"fenwright-cli: 找不到文件：") + folder + "/none.csv\n"},
        {"a folder", {"package", "check", folder}, utf8(u8"fenwright-cli: 无法读取文件：") + folder + "\n"},
        {"no action", {"package"}, "fenwright-cli: package needs check PKG.csv or show PKG.csv\n"},
        {"unknown action", {"package", "fix", "a.csv"}, "fenwright-cli: package needs check PKG.csv or show PKG.csv\n"},
        {"no file", {"package", "check"}, "fenwright-cli: usage: fenwright-cli package check PKG.csv\n"},
        {"two files",
         {"package", "show", "a.csv", "b.csv"},
         "fenwright-cli: usage: fenwright-cli package show PKG.csv\n"},
        {"an option of another command",
         {"package", "check", "a.csv", "--list", "x"},
         "fenwright-cli: package does not take --list\n"},
    };
    for (const auto& c : cases) {
        const testsupport::ProcessResult result = cli(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.name;
        EXPECT_EQ(result.err, c.err) << c.name;
        EXPECT_EQ(result.out, "") << c.name;
    }
}

// The second record's title holds an escape sequence and a line break, and its price is empty so
// it also carries a problem.
TEST_F(PackageCommand, ShowFitsTheTerminalAndKeepsHostileTitlesOnTheirLine) {
    model::ItemRecord hostile = sound("520000000002");
    hostile.title = "\x1b[2J清屏\r\n第二行的很长很长很长很长很长很长很长的标题";
    hostile.price = "";
    const std::filesystem::path csv = writePackage({sound("520000000001"), hostile});
    // `COLUMNS` is the width the command is expected to fit; each width runs `show` once on the
    // same package.
    for (const int width : {80, 100, 160}) {
        const testsupport::ProcessResult result =
            sim.run(FENWRIGHT_CLI_PATH, {"--data-dir", sim.dataDir().string(), "package", "show", csv.string()},
                    testsupport::ProcessOptions().withVariable("COLUMNS", std::to_string(width)));
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // No escape byte may reach standard output, or the terminal would act on the title.
        EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
        const std::vector<std::string> shown = lines(result.out);
        // Four lines: a header starting "ID", the two records, and one more line.
        ASSERT_EQ(shown.size(), 4u) << result.out;
        EXPECT_EQ(shown[0].substr(0, 2), "ID");
        EXPECT_EQ(shown[1].substr(0, 12), "520000000001");
        EXPECT_EQ(shown[2].substr(0, 12), "520000000002");
        // The escape byte shows as '?' and the rest of the title stays on the record's own row.
        EXPECT_NE(shown[2].find(utf8(u8"?[2J清屏")), std::string::npos) << shown[2];
        EXPECT_NE(shown[2].find(utf8(u8"1：价格为空")), std::string::npos) << shown[2];
        for (const std::string& line : shown) {
            // a GBK character of two bytes takes two columns
            EXPECT_LE(text::utf8ToGbk(line).size(), static_cast<std::size_t>(width)) << line;
        }
    }
    // narrower than the fixed columns: every line of the table is cut at the edge
    const testsupport::ProcessResult narrow =
        sim.run(FENWRIGHT_CLI_PATH, {"--data-dir", sim.dataDir().string(), "package", "show", csv.string()},
                testsupport::ProcessOptions().withVariable("COLUMNS", "30"));
    // At 30 columns the same four lines appear.
    const std::vector<std::string> table = lines(narrow.out);
    ASSERT_EQ(table.size(), 4u);
    // The limit is checked on all but the last line.
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
        EXPECT_LE(text::utf8ToGbk(table[i]).size(), 30u) << table[i];
    }
}

// The demo's kind of package: shop items and showcase items collected by the real job, every SKU kept (the
// discount option leaves out the SKUs out of stock, which leaves holes in an item's grid of sales values).
TEST_F(PackageCommand, APackageTheJobCollectedReadsBackByteForByteAndOnlyItsIrregularItemIsNamed) {
    // Switches the setting "zhj" from 1 to 2 in fresh settings; `replace` covers the 5 characters
    // of "zhj=1" and throws if that text is not found.
    std::string settings = app::freshSettingsText();
    settings.replace(settings.find("zhj=1"), 5, "zhj=2");
    sim.writeSettings(settings);
    const std::vector<marketsim::Item> shopItems = catalogue().itemsOfShop(marketsim::Catalogue::kShopOnePage);
    std::string list;
    // Takes at most three items of the one-page shop, one list row each in the
    // "title||id||1||address" form.
    for (std::size_t i = 0; i < 3 && i < shopItems.size(); ++i) {
        list += "x||" + std::to_string(shopItems[i].id) + "||1||" + itemAddress(shopItems[i].id) + "\r\n";
    }
    // The showcase dress is added as a fourth row, so the package is expected to hold 4 records.
    const std::uint64_t dress = static_cast<std::uint64_t>(marketsim::ShowcaseItemId::dress);
    list += "x||" + std::to_string(dress) + "||1||" + itemAddress(dress) + "\r\n";
    writeBytes(listFile(), list);
    const std::filesystem::path csv = sim.dataDir() / "out" / "demo.csv";
    // `collect` writes the package to "out/demo.csv" and must succeed before it is read back.
    const testsupport::ProcessResult collected = cli({"collect", "--out", csv.string(), "--remove-brand-words"});
    ASSERT_EQ(collected.exitCode, 0) << collected.err;

    const std::string bytes = testsupport::TempDir::readFile(csv);
    const package::PackageReadResult read = package::readPackageText(bytes);
    ASSERT_TRUE(read.document) << read.error;
    EXPECT_EQ(read.document->rowCount(), 4u);
    // The parsed document must render to the exact bytes `collect` wrote.
    EXPECT_EQ(read.document->text(), bytes);

    // the showcase dress sells three of the six pairs of its colours and sizes
    const testsupport::ProcessResult checked = cli({"package", "check", csv.string()});
    // Exit code 1 means some problem was found; only the dress's SKU count is expected in the
    // report.
    EXPECT_EQ(checked.exitCode, 1) << checked.err;
    EXPECT_EQ(checked.out, utf8(u8"4\t700000000001\tskuProps\tSKU有3个，所列销售属性的组合有6个\n"
                                u8"共4条记录，1条有问题，共1个问题\n"));
}

} // namespace
} // namespace fenwright::cli::testing
