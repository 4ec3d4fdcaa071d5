/*
 * Runs whole collections against the market simulator and checks the property columns of the
 * written package CSV. The command-line program runs in the 5.X and 4.X layouts, with and without
 * the discount option and the brand switches, with an unusable category id and with a title made
 * only of brand words. The in-process job runs once with seller values converted. The fixture
 * edits fresh settings, writes an item list, runs the collection and finds each item's row by its
 * id column. Random free-text pids are masked before comparing.
 */
#include "app/brand_words.h"
#include "app/hosts.h"
#include "app/profile_file.h"
#include "app/settings_io.h"
#include "app/settings_state.h"
#include "collect/item_work.h"
#include "collect/job_factory.h"
#include "collect/job_fixture.h"
#include "marketsim/roles.h"
#include "marketsim/showcase.h"
#include "package/csv_reader.h"
#include "support/sim_fixture.h"
#include "text/encoding.h"
#include "web/net_config.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>

// The seven property columns of the showcase items, collected from the simulator by fenwright-cli and by the job.
namespace fenwright::collect {
namespace {

using marketsim::ShowcaseItemId;

// Fields are in the order columnsOf fills them; the last two exist only in the 5.X layout.
struct Columns {
    std::string skuProps, cateProps, inputPids, inputValues, propAlias, customCpv, foodparame;
};

struct ExpectedItem {
    ShowcaseItemId id;
    Columns columns;
};

// The enum's numeric value is the item id used in list lines, URLs and the CSV id column.
std::string idOf(ShowcaseItemId id) {
    return std::to_string(static_cast<std::uint64_t>(id));
}

// A free-text property's random pid (99900000 to 99999999) as "P", so rows compare exactly.
std::string withRandomPid(const std::string& text) {
    // Any eight-digit run starting with 999 is replaced, so for example 99912345:573570674
    // compares as P:573570674.
    return std::regex_replace(text, std::regex("999[0-9]{5}"), "P");
}

// the page lists the sales values property by property: every colour, then every size
const std::string kDressSales = "1627207:28326;1627207:28341;1627207:3232999;20509:28314;20509:28315;";
// Shared prefix of both food items' foodparame values, up to the product end date key, so each
// item appends its own dates. For the dated item the stock dates start the day after the product
// end date and end eight days after it: 2024-12-28 gives 2024-12-29 and 2025-01-05.
const std::string kFoodBlock =
    "contact:0571-88886666;design_code:GB/T 22165;factory:杭州森语食品厂;factory_site:浙江杭州;"
    "food_additive:无;mix:花生、食盐;period:180天;plan_storage:阴凉干燥处;"
    "prd_license_no:SC112330100001;product_date_end:";

// Without the discount option: every SKU at its page price; aliases and seller values kept apart.
const std::vector<ExpectedItem> kPlainRun = {
    {ShowcaseItemId::dress,
     {"139.00:7::1627207:3232999;20509:28315;129.00:0::1627207:28341;20509:28314;129.00:5::1627207:28326;20509:28314;",
      kDressSales + "20000:4400100;20021:105255;20021:3267776;30001:31001;P:573570674;", "P,20000,",
      "纯色,Nike/耐克;型号;AB-01,", "1627207:28341:经典黑;", "1627207:3232999:雾霾蓝;", ""}},
    {ShowcaseItemId::mallDress,
     {"209.00:2::1627207:28341;20509:28315;199.00:0::1627207:28341;20509:28314;199.00:3::1627207:28326;20509:28314;",
      "1627207:28326;1627207:28341;20509:28314;20509:28315;20000:4400101;20021:46611;", "", "", "", "", ""}},
    {ShowcaseItemId::car,
     {"", "20021:3267777;26001:3001;26002:3101;26004:3301;26004:3302;26002:3102;26005:3303;", "", "", "", "", ""}},
    {ShowcaseItemId::foodDated,
     {"", "20000:4400101;21299:3227295;", "", "", "", "",
      kFoodBlock + "2024-12-28;product_date_start:2024-01-05;stock_date_end:2025-01-05;stock_date_start:2024-12-29;"
                   "supplier:杭州森语食品厂;"}},
    {ShowcaseItemId::foodUndated,
     {"", "20000:4400101;21299:3227295;", "", "", "", "",
      kFoodBlock + ";product_date_start:;stock_date_end:;stock_date_start:;;supplier:杭州森语食品厂;"}},
};

// With the discount option a mall item's empty SKU leaves and the others take their promotional prices.
const ExpectedItem kDiscountedMall = {ShowcaseItemId::mallDress,
                                      {"188.10:2::1627207:28341;20509:28315;179.10:3::1627207:28326;20509:28314;",
                                       "1627207:28326;1627207:28341;20509:28314;20509:28315;20000:4400101;20021:46611;",
                                       "", "", "", "", ""}};

// Seller values to standard values: the dress's own blue takes the first free colour; the item showing every
// standard colour keeps its seller value.
const std::vector<ExpectedItem> kStandardRun = {
    {ShowcaseItemId::dress,
     {"139.00:7::1627207:28320;20509:28315;129.00:0::1627207:28341;20509:28314;129.00:5::1627207:28326;20509:28314;",
      "1627207:28326;1627207:28341;1627207:28320;20509:28314;20509:28315;20000:4400100;20021:105255;20021:3267776;"
      "30001:31001;P:573570674;",
      "P,20000,", "纯色,Nike/耐克;型号;AB-01,", "1627207:28341:经典黑;1627207:28320:雾霾蓝;", "", ""}},
    {ShowcaseItemId::allColours,
     {"99.00:1::1627207:3232998;99.00:1::1627207:3232483;99.00:1::1627207:28320;99.00:1::1627207:28341;"
      "99.00:1::1627207:28326;",
      "1627207:28326;1627207:28341;1627207:28320;1627207:3232483;1627207:3232998;20021:105255;", "", "",
      "1627207:3232998:樱花粉;", "", ""}},
};

// Each test gets its own simulator fixture, whose data folder holds the settings, the item list
// and the output package.
class PropertyEndToEnd : public ::testing::Test {
protected:
    // The fresh settings with some check boxes changed ("1" ticked, "2" not).
    void setOptions(const std::map<std::string, std::string>& values) {
        std::string settings = app::freshSettingsText();
        for (const auto& [key, value] : values) {
            // The leading CRLF makes a key match only a whole key at a line start. The offset
            // key.size() + 3 skips the CRLF and the "=": for "\r\nzhj=2" at position a, the value
            // sits at a + 6.
            const std::size_t at = settings.find("\r\n" + key + "=");
            ASSERT_NE(at, std::string::npos) << key;
            settings.replace(at + key.size() + 3, 1, value);
        }
        sim.writeSettings(settings);
    }
    // One CRLF-ended line per item: kind, id, a price of 1.00 and the item URL, joined by "||".
    void writeList(const std::vector<ShowcaseItemId>& ids) {
        std::string text;
        for (const ShowcaseItemId id : ids) {
            text += "item||" + idOf(id) + "||1.00||http://x/item.htm?id=" + idOf(id) + "\r\n";
        }
        // Binary mode keeps the CRLF line ends exactly as written.
        std::ofstream(listFile(), std::ios::binary) << text;
    }
    std::filesystem::path listFile() const { return sim.dataDir() / "list.txt"; }
    std::filesystem::path outPath() const { return sim.dataDir() / "out" / "package.csv"; }

    // The exit code is only an EXPECT, so the CSV is still read and compared when the run fails,
    // which gives more detail in the failure output.
    std::vector<testing::CsvRecord> collectByCli(const std::string& layout, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {
            "--data-dir", sim.dataDir().string(), "collect",  "--list", listFile().string(),
            "--out",      outPath().string(),     "--layout", layout};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto result = sim.run(FENWRIGHT_CLI_PATH, args);
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        return testing::readCsv(testsupport::TempDir::readFile(outPath()));
    }

    // The two layouts place the columns differently, so the indices differ. Category properties
    // and input pids are masked for random pids in both layouts. The 4.X layout has no custom
    // value or food column, and those fields stay empty there.
    static Columns columnsOf(const testing::CsvRecord& row, bool five) {
        if (five) {
            return {
                row.at(30), withRandomPid(row.at(21)), withRandomPid(row.at(31)), row.at(32), row.at(34), row.at(49),
                row.at(43)};
        }
        std::string alias = row.at(41);
        // An empty column also fails this check, since ' ' is compared with ';', so the 4.X layout
        // must write at least ";". The trailing semicolon is then dropped so both layouts match
        // the same expected text.
        EXPECT_EQ(alias.empty() ? ' ' : alias.back(), ';') << "the 4.X alias column ends with a semicolon";
        if (!alias.empty()) {
            alias.pop_back();
        }
        return {row.at(37), withRandomPid(row.at(26)), withRandomPid(row.at(38)), row.at(39), alias, "", ""};
    }

    // The id column is 36 in 5.X and 44 in 4.X. The size check keeps short rows such as header
    // lines from being indexed. If several rows carry the id, the last one is compared.
    static void expectColumns(const std::vector<testing::CsvRecord>& rows, const std::vector<ExpectedItem>& items,
                              bool five) {
        for (const ExpectedItem& item : items) {
            SCOPED_TRACE(idOf(item.id) + (five ? " 5.X" : " 4.X"));
            const testing::CsvRecord* found = nullptr;
            for (const auto& row : rows) {
                if (row.size() > (five ? 36u : 44u) && row[five ? 36 : 44] == idOf(item.id)) {
                    found = &row;
                }
            }
            // An ASSERT here returns from expectColumns, so the items after a missing one are not
            // checked.
            ASSERT_NE(found, nullptr);
            const Columns actual = columnsOf(*found, five);
            const Columns& expected = item.columns;
            EXPECT_EQ(actual.skuProps, expected.skuProps);
            EXPECT_EQ(actual.cateProps, expected.cateProps);
            EXPECT_EQ(actual.inputPids, expected.inputPids);
            EXPECT_EQ(actual.inputValues, expected.inputValues);
            EXPECT_EQ(actual.propAlias, expected.propAlias);
            if (five) {
                EXPECT_EQ(actual.customCpv, expected.customCpv);
                EXPECT_EQ(actual.foodparame, expected.foodparame);
            }
        }
    }

    static std::vector<ShowcaseItemId> idsOf(const std::vector<ExpectedItem>& items) {
        std::vector<ShowcaseItemId> ids;
        for (const ExpectedItem& item : items) {
            ids.push_back(item.id);
        }
        return ids;
    }

    testsupport::SimFixture sim;
};

// The 5.X package has three header rows and the 4.X one a single row, followed by one row per
// item. The list is written anew for each layout so both runs start from the same five items.
TEST_F(PropertyEndToEnd, CommandLineFillsThePropertyColumnsInBothLayouts) {
    setOptions({{"zhj", "2"}});
    for (const std::string layout : {"5", "4"}) {
        writeList(idsOf(kPlainRun));
        const auto rows = collectByCli(layout);
        ASSERT_EQ(rows.size(), (layout == "5" ? 3u : 1u) + kPlainRun.size());
        expectColumns(rows, kPlainRun, layout == "5");
    }
}

TEST_F(PropertyEndToEnd, DiscountOptionDropsTheEmptySkuOfAMallItem) {
    setOptions({{"zhj", "1"}});
    writeList({ShowcaseItemId::mallDress});
    expectColumns(collectByCli("5"), {kDiscountedMall}, true);
}

// Two items plus three header rows make five rows, and rows from index 3 on are keyed by their id
// in column 36. Column 0 is the title, whose removed brand words leave their spaces behind.
TEST_F(PropertyEndToEnd, CommandLineBrandSwitchesRewriteTitleAndBrand) {
    setOptions({{"zhj", "2"}});
    writeList({ShowcaseItemId::dress, ShowcaseItemId::mallDress});
    const auto rows = collectByCli("5", {"--remove-brand-words", "--brand-other"});
    ASSERT_EQ(rows.size(), 5u);
    std::map<std::string, testing::CsvRecord> byId;
    for (std::size_t i = 3; i < rows.size(); ++i) {
        byId[rows[i].at(36)] = rows[i];
    }
    // "Nike/耐克", "Nike" and "耐克" from the category, "森语" from the downloaded list, any letter case
    EXPECT_EQ(byId[idOf(ShowcaseItemId::dress)].at(0), "   展示款连衣裙");
    EXPECT_EQ(byId[idOf(ShowcaseItemId::mallDress)].at(0), " 天猫展示款连衣裙");
    // the brand became other/其他: the style has no parent under it and turns free text; the model joins the brand
    EXPECT_EQ(withRandomPid(byId[idOf(ShowcaseItemId::dress)].at(21)),
              kDressSales + "20000:3246379;20021:105255;20021:3267776;P:573570674;P:573570674;");
    // The input values column keeps its model entry with the brand rewritten, and the style that
    // lost its parent is appended as a free value.
    EXPECT_EQ(byId[idOf(ShowcaseItemId::dress)].at(32), "纯色,other/其他;型号;AB-01,长袖,");
}

// A category id from a page is a file name only when it is all digits: otherwise the item completes without
// category data, nothing is asked and no file is touched.
TEST_F(PropertyEndToEnd, ItemWithAnUnsafeOrEmptyCidCompletesWithoutCategoryData) {
    setOptions({{"zhj", "2"}});
    // Both a path-like id and an empty id must leave the item collected with no category data.
    for (const std::string cid : {"../x", ""}) {
        SCOPED_TRACE(cid);
        marketsim::CannedResponse page;
        page.headers = {{"Content-Type", "text/html; charset=GBK"}};
        page.body = "<html><head><meta charset=\"gbk\"><title>Cid item-淘宝网</title></head><body>"
                    "<div id=\"J_Title\" data-catid=\"" +
                    cid + "\"></div></body></html>";
        // The canned page replaces the item host's /item.htm for every id. It carries the tested
        // cid in data-catid and declares GBK in both header and meta.
        sim.server().setCanned(marketsim::hostOfRole("item"), "/item.htm", page);
        writeList({ShowcaseItemId::dress});
        // Requests from earlier passes are cleared so the host checks below see only this run.
        sim.server().clearRequests();
        const auto rows = collectByCli("5");
        ASSERT_EQ(rows.size(), 4u);
        // Column 1 keeps the category id text exactly as the page gave it.
        EXPECT_EQ(rows[3].at(1), cid);
        // every property of the mobile document but the model (which joins the brand) becomes free text
        EXPECT_EQ(withRandomPid(rows[3].at(21)),
                  "P:573570674;P:573570674;P:573570674;P:573570674;P:573570674;P:573570674;");
        // Only the first input value is compared, the part before its first comma.
        EXPECT_EQ(rows[3].at(32).substr(0, rows[3].at(32).find(',')), "纯色");
        for (const auto& request : sim.server().requests()) {
            EXPECT_NE(request.host, marketsim::hostOfRole("apiTools"));
            EXPECT_NE(request.host, marketsim::hostOfRole("categoryData"));
        }
        // The options folder must hold only its two files, so no category file was written. The
        // x.txt check covers the "../x" id leading outside that folder.
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(sim.dataDir() / "options")) {
            files.insert(entry.path().filename().string());
        }
        EXPECT_EQ(files, (std::set<std::string>{"credentials.ini", "options.ini"}));
        EXPECT_FALSE(std::filesystem::exists(sim.dataDir() / "x.txt"));
    }
}

// Removing the brand words 森语 and NIKE leaves nothing of the title, so the only item fails. No
// --layout is given, and the output still has three header rows.
TEST_F(PropertyEndToEnd, TitleOfOnlyBrandWordsFailsTheItem) {
    setOptions({{"zhj", "2"}});
    marketsim::CannedResponse page;
    page.headers = {{"Content-Type", "text/html; charset=GBK"}};
    page.body = "<html><head><meta charset=\"gbk\"><title>森语NIKE-淘宝网</title></head><body>"
                "<div id=\"J_Title\" data-catid=\"7000001\"></div></body></html>";
    sim.server().setCanned(marketsim::hostOfRole("item"), "/item.htm", page);
    writeList({ShowcaseItemId::dress});
    const auto result =
        sim.run(FENWRIGHT_CLI_PATH, {"--data-dir", sim.dataDir().string(), "collect", "--list", listFile().string(),
                                     "--out", outPath().string(), "--remove-brand-words"});
    EXPECT_EQ(result.exitCode, 1) << "no item was collected" << result.err;
    // The standard output must report one failed download. The expected text is converted with
    // gbkToUtf8 before it is searched for.
    EXPECT_NE(result.out.find(text::gbkToUtf8("下载失败： 1")), std::string::npos) << result.out;
    EXPECT_EQ(testing::readCsv(testsupport::TempDir::readFile(outPath())).size(), 3u) << "the header only";
    EXPECT_NE(testsupport::TempDir::readFile(listFile()).find(idOf(ShowcaseItemId::dress)), std::string::npos)
        << "the failed item stays in the list";
}

// The job in-process, as the desktop program runs it, with seller values turned into standard values.
TEST_F(PropertyEndToEnd, JobTurnsSellerValuesIntoFreeStandardValues) {
    // Both the discount option and the conversion box are set: zhj off, zdyzbb ticked.
    setOptions({{"zhj", "2"}, {"zdyzbb", "1"}});
    // The in-process job has to trust the simulator's CA and resolve its host names through these
    // entries. The config is cleared afterwards so later tests start without them.
    web::setNetConfig({sim.server().caFile().string(), sim.server().resolveEntries()});
    app::ProfileFile profile(sim.optionsFile());
    app::SettingsState settings;
    app::loadSettings(profile, settings);
    const app::Hosts hosts = app::loadHosts(profile);
    itemlist::ItemList list;
    for (const ExpectedItem& item : kStandardRun) {
        // Rows are appended as kind, price, URL and id, using the item host read from the profile.
        list.appendRow({"item", "1.00", hosts.item + "/item.htm?id=" + idOf(item.id), idOf(item.id)});
    }
    app::BrandWordList words;
    JobConfig config = makeJobConfig(list, hosts, sim.dataDir(), &words);
    RecordingObserver observer;
    config.observer = &observer;
    testsupport::TempDir desktop{"fenwright-desktop"};
    // The desktop folder and the package path are handed over in GBK, and the clock is fixed so
    // time-based values are reproducible.
    config.desktopFolder = text::utf8ToGbk(desktop.path().string());
    config.unixSeconds = [] { return std::string("1500000000"); };
    {
        CollectionJob job(std::move(config));
        const PathChoice out = choosePackagePath(text::utf8ToGbk(outPath().string()));
        ASSERT_TRUE(out.accepted);
        ASSERT_TRUE(job.prepare(packageAt(out.location)).ready);
        ASSERT_TRUE(job.start(takeJobSettings(settings, hosts, sim.dataDir(), {})));
        job.wait();
    }
    web::setNetConfig({});
    const auto rows = testing::readCsv(testsupport::TempDir::readFile(outPath()));
    expectColumns(rows, kStandardRun, true);
    // the colour pictures were stored before the conversion: their entries follow the blue to its standard value
    for (const auto& row : rows) {
        if (row.size() > 36 && row[36] == idOf(ShowcaseItemId::dress)) {
            std::string keys;
            // Each picture entry ends in ":2:0:pid:vid|;", and the pid:vid pair is captured. The
            // dress's seller blue is expected to show up under its standard value 28320.
            const std::regex entry(":2:0:([0-9]+:[0-9]+)\\|;");
            for (auto it = std::sregex_iterator(row[28].begin(), row[28].end(), entry); it != std::sregex_iterator();
                 ++it) {
                keys += (*it)[1].str() + ";";
            }
            EXPECT_EQ(keys, "1627207:28326;1627207:28341;1627207:28320;") << row[28];
        }
    }
}

} // namespace
} // namespace fenwright::collect
