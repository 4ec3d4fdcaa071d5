// A list of 2,500 items collected by fenwright-cli with --split against the simulator: three packages of at most
// 1,000 items in list order, each with the rows an ordinary job over the same items writes.
#include "app/settings_io.h"
#include "collect/job_journal.h"
#include "itemlist/list_file.h"
#include "marketsim/catalogue.h"
#include "package/csv_reader.h"
#include "support/sim_fixture.h"
#include "support/temp_dir.h"
#include "text/encoding.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

#if defined(FENWRIGHT_CLI_PATH)

namespace fenwright::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kItems = 2500;

// The package's own names (its image folder, the ".tbi" names made from the clock) become placeholders, so two
// packages of the same items compare by their content.
std::string comparable(const std::string& package, const std::string& baseName) {
    static const std::regex kTbiName("[0-9a-f]{32}");
    std::string text = std::regex_replace(package, kTbiName, "<tbi>");
    return std::regex_replace(text, std::regex("/" + baseName + "/"), "/<package>/");
}

std::size_t rowCount(const std::string& package) {
    return testing::readCsv(package).size() - 3;
}

class SplitJob : public ::testing::Test {
protected:
    SplitJob() : sim(marketsim::ServerOptions{}, app::freshSettingsText()) {
        for (int shop = 1; m_rows.size() < kItems && shop <= 80; ++shop) {
            for (const marketsim::Item& item : sim.server().catalogue().itemsOfShop(shop)) {
                if (m_rows.size() < kItems) {
                    const std::string id = std::to_string(item.id);
                    m_rows.push_back({item.title, "1.00", "http://x/item.htm?id=" + id, id});
                }
            }
        }
    }
    testsupport::ProcessResult collect(const std::vector<itemlist::ItemRow>& rows, const fs::path& out, bool split) {
        const fs::path list = sim.dataDir() / (out.stem().string() + ".txt");
        EXPECT_TRUE(itemlist::writeListFile(list, rows));
        std::vector<std::string> arguments{
            "--data-dir", sim.dataDir().string(), "collect", "--list", list.string(), "--out", out.string()};
        if (split) {
            arguments.push_back("--split");
        }
        // thousands of items: far longer than the default limit of one command
        testsupport::ProcessResult result =
            sim.run(FENWRIGHT_CLI_PATH, arguments, testsupport::ProcessOptions().withTimeout(std::chrono::minutes(10)));
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(itemlist::readListFile(list)->size(), 0u) << "every collected row leaves the list";
        return result;
    }

    testsupport::SimFixture sim;
    std::vector<itemlist::ItemRow> m_rows;
};

TEST_F(SplitJob, ALongListGoesIntoThreePackagesWithTheRowsOfOrdinaryJobs) {
    ASSERT_EQ(m_rows.size(), kItems);
    const fs::path out = sim.dataDir() / "out";
    fs::create_directories(out);
    const testsupport::ProcessResult result = collect(m_rows, out / "big.csv", true);
    const fs::path parts[] = {out / "big.csv", out / "big-2.csv", out / "big-3.csv"};
    const std::size_t sizes[] = {1000, 1000, 500};
    for (std::size_t part = 0; part < 3; ++part) {
        EXPECT_NE(result.out.find(text::gbkToUtf8("数据包：") + parts[part].string()), std::string::npos) << result.out;
        EXPECT_EQ(rowCount(testsupport::TempDir::readFile(parts[part])), sizes[part]) << parts[part];
        EXPECT_FALSE(fs::exists(parts[part].string() + ".journal"));
    }
    // the last part against an ordinary job over its 500 items
    const std::vector<itemlist::ItemRow> last(m_rows.begin() + 2000, m_rows.end());
    collect(last, out / "one.csv", false);
    EXPECT_EQ(comparable(testsupport::TempDir::readFile(parts[2]), "big-3"),
              comparable(testsupport::TempDir::readFile(out / "one.csv"), "one"));
}

} // namespace
} // namespace fenwright::e2e

#endif
