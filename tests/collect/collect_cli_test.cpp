/*
 * End-to-end tests that run the fenwright-cli binary, whose path the build supplies as
 * FENWRIGHT_CLI_PATH (without it this file compiles to nothing), against a simulated market from
 * SimFixture. The CollectEndToEnd fixture writes credentials, settings and a list file into the
 * simulator's data folder, runs "collect" with that list and an output package path, then parses
 * the package CSV back. Expected field values are rebuilt from a Catalogue so rows can be checked
 * column by column. Tests also check exit codes (0 collected, 1 nothing collected, 2 refused),
 * messages, the requests the server recorded, and which rows stay in the list.
 */
#include "app/settings_io.h"
#include "collect/credentials_file.h"
#include "collect/page_fields.h"
#include "itemlist/list_file.h"
#include "itemlist/list_store.h"
#include "marketsim/catalogue.h"
#include "marketsim/pages_detail_document.h"
#include "marketsim/pages_detail_text.h"
#include "marketsim/pages_gateway.h"
#include "marketsim/pages_relay.h"
#include "marketsim/roles.h"
#include "package/csv_reader.h"
#include "package/package_header.h"
#include "support/sim_fixture.h"
#include "text/encoding.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

#ifdef FENWRIGHT_CLI_PATH

namespace fenwright::collect {
namespace {

using itemlist::readListFile;
using marketsim::Catalogue;

// Binary mode keeps the "\r\n" line ends byte for byte; the temporary stream truncates any
// existing file and closes at the end of the statement.
void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Strips zeros only after a decimal point, then a bare point: "25.50" gives "25.5", "24.00" gives
// "24", and "100" has no point and is returned as is.
std::string withoutTrailingZeros(std::string price) {
    if (price.find('.') != std::string::npos) {
        while (price.back() == '0') {
            price.pop_back();
        }
        if (price.back() == '.') {
            price.pop_back();
        }
    }
    return price;
}
using marketsim::Item;

// fenwright-cli collect against the simulator, with the item pages coming from the relay or the gateway.
class CollectEndToEnd : public ::testing::Test {
protected:
    // Every expected title, price, stock and id in these tests is read from this catalogue.
    CollectEndToEnd() : m_catalogue(1) {}

    // at(0) throws if the shop has no items, which ends the test rather than comparing against
    // nothing.
    Item normalItem() const { return m_catalogue.itemsOfShop(Catalogue::kShopOnePage).at(0); }
    Item mallItem() const { return m_catalogue.itemsOfShop(Catalogue::kMallShop).at(0); }

    // The fresh settings tick "采集折后价"; unticked, the page price is kept.
    void setDiscountOption(bool on) {
        // Replaces the five characters "zhj=" plus its one-digit value, so the fresh text must
        // hold that key with a single-character value; a missing key makes find return npos and
        // replace throw.
        std::string settings = app::freshSettingsText();
        const std::size_t at = settings.find("zhj=");
        settings.replace(at, 5, on ? "zhj=1" : "zhj=2");
        sim.writeSettings(settings);
    }
    void useCredentials(const std::vector<ApiCredential>& credentials) {
        // An ASSERT inside a void helper only returns from the helper, so the calling test still
        // runs on after a failed save.
        ASSERT_TRUE(saveSourceSettings(sim.dataDir() / "options" / kCredentialsFileName, {credentials, ""}));
    }
    void writeList(const std::vector<Item>& items, const std::vector<std::string>& extraLines = {}) {
        std::string text;
        for (const Item& item : items) {
            text += item.title + "||" + std::to_string(item.id) +
                    "||1.00||http://x/item.htm?id=" + std::to_string(item.id) + "\r\n";
        }
        for (const std::string& line : extraLines) {
            text += line + "\r\n";
        }
        // collect() reads m_listFile, so a test calls writeList first or sets the path itself.
        m_listFile = sim.dataDir() / "list.txt";
        writeBytes(m_listFile, text);
    }
    testsupport::ProcessResult collect(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--data-dir", sim.dataDir().string(), "collect", "--list", m_listFile.string(),
                                         "--out",      outPath().string()};
        // Extra options follow --out, so each test can add --layout, --price, --force and so on.
        args.insert(args.end(), extra.begin(), extra.end());
        return sim.run(FENWRIGHT_CLI_PATH, args);
    }
    std::filesystem::path outPath() const { return sim.dataDir() / "out" / "package.csv"; }
    std::vector<testing::CsvRecord> package() const {
        // The parsed rows include the header rows: three for layout 5 and one for layout 4, as the
        // row counts in the tests show.
        return testing::readCsv(testsupport::TempDir::readFile(outPath()));
    }
    // The package row of an item, found by its id column.
    static const testing::CsvRecord* rowOf(const std::vector<testing::CsvRecord>& rows, const Item& item,
                                           std::size_t idColumn) {
        // Header rows shorter than the id column are skipped by the size check; the returned
        // pointer points into rows and lives only as long as that vector.
        for (const auto& row : rows) {
            if (row.size() > idColumn && row[idColumn] == std::to_string(item.id)) {
                return &row;
            }
        }
        return nullptr;
    }

    testsupport::SimFixture sim;
    Catalogue m_catalogue;
    std::filesystem::path m_listFile;
};

struct Expected {
    std::string title, cid, state, city, price, num, id, qualification;
};

// The low end of the discounted prices the mobile service shows.
std::string discountedPrice(const Item& item) {
    // Starts from the item's own promotion price and keeps the lowest SKU promotion price, so an
    // item without SKUs yields its own.
    std::int64_t low = marketsim::promotionCents(item.priceCents);
    for (const auto& sku : item.skus) {
        low = std::min(low, marketsim::promotionCents(sku.priceCents));
    }
    return marketsim::centsText(low);
}

Expected expectedOf(const Item& item, bool discount) {
    // The simulator's region text is split into the state and city columns of the package.
    const Region region = splitRegion(marketsim::itemRegion(item));
    const std::string code = marketsim::itemCccCode(item);
    // With discount on, the expected price is the lowest promotion price; otherwise the plain page
    // price.
    return {item.title,
            std::to_string(item.categoryId),
            region.state,
            region.city,
            discount ? discountedPrice(item) : marketsim::centsText(item.priceCents),
            std::to_string(item.stock),
            std::to_string(item.id),
            code.empty() ? "" : "%7B%20%22var_org_auth_tri_c_code%22%20%3A%20%22" + code + "%22%20%7D"};
}

// The progress line is for a terminal: with standard error a pipe, as here, scripts see no progress text.
TEST_F(CollectEndToEnd, ANonTerminalStandardErrorCarriesNoProgressLine) {
    useCredentials({{"relay99", marketsim::kRelaySecret}});
    writeList({normalItem(), mallItem()});
    const auto result = collect();
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    // Three marks of a progress line are each checked absent: a carriage return, an "n/n" count
    // and the success label.
    EXPECT_EQ(result.err.find('\r'), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("2/2"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find(reinterpret_cast<const char*>(u8"成功 ")), std::string::npos) << result.err;
    EXPECT_GE(package().size(), 3u); // both items made it into the package
}

TEST_F(CollectEndToEnd, MallAndNormalItemsFieldByFieldInBothLayouts) {
    useCredentials({{"relay99", marketsim::kRelaySecret}});
    // Each run rewrites the settings and the list, because a successful collect removes its items
    // from the list.
    const struct {
        const char* layout;
        bool discount;
    } runs[] = {{"5", false}, {"4", false}, {"5", true}, {"4", true}};
    for (const auto& [layout, discount] : runs) {
        setDiscountOption(discount);
        writeList({normalItem(), mallItem()});
        const auto result = collect({"--layout", layout});
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        const auto rows = package();
        const bool five = std::string(layout) == "5";
        // Three header rows plus two items for layout 5, one header row plus two items for layout
        // 4.
        ASSERT_EQ(rows.size(), five ? 5u : 3u) << layout;
        // The item id sits in column 36 in layout 5 and column 44 in layout 4.
        const std::size_t idColumn = five ? 36 : 44;
        for (const bool mall : {false, true}) {
            const Item item = mall ? mallItem() : normalItem();
            const testing::CsvRecord* row = rowOf(rows, item, idColumn);
            ASSERT_NE(row, nullptr) << layout << " mall " << mall;
            SCOPED_TRACE(std::string("layout ") + layout + (mall ? " mall" : " normal") +
                         (discount ? " discount" : ""));
            const Expected e = expectedOf(item, discount);
            const auto& f = *row;
            EXPECT_EQ(f[0], e.title);
            EXPECT_EQ(f[1], e.cid);
            EXPECT_EQ(f[4], e.state);
            EXPECT_EQ(f[5], e.city);
            EXPECT_EQ(f[7], e.price);
            EXPECT_EQ(f[9], e.num);
            // Joining the three columns checks with one comparison that all of them are empty.
            EXPECT_EQ(f[12] + f[13] + f[14], "");
            if (five) {
                ASSERT_EQ(f.size(), 51u);
                EXPECT_EQ(f[33], "t" + e.id);
                EXPECT_EQ(f[50], e.qualification);
            } else {
                ASSERT_EQ(f.size(), 46u);
                EXPECT_EQ(f[40], "t" + e.id);
                EXPECT_EQ(f[43], e.id);
                // In layout 4 both items carry a link built on the mallItem role's URL, ending in
                // "&".
                EXPECT_EQ(f[45], sim.roleUrl("mallItem") + "/item.htm?id=" + e.id + "&");
            }
        }
        // The message literals are converted with gbkToUtf8 before searching the output.
        EXPECT_NE(result.out.find(text::gbkToUtf8("文件写成功！")), std::string::npos);
        EXPECT_NE(result.out.find(text::gbkToUtf8("成功下载： 2")), std::string::npos);
    }
}

// Whatever an item page puts into its title reaches the package as one field, read back unchanged: a raw quote
// beside a comma, the three characters that once stood for a quote, and the quote entity.
TEST_F(CollectEndToEnd, PageTitlesWithQuotesCommasAndPlaceholdersStayOneField) {
    const struct {
        const char* name;
        std::string pageTitle;
        std::string expected;
    } cases[] = {
        {"raw quotes and a comma", "A \"B\" C, D", "A \"B\" C, D"},
        {"old placeholder", "x|*|y", "x|*|y"},
        {"quote entity", "&quot;Q&quot;,1", "\"Q\",1"},
    };
    for (const auto& c : cases) {
        marketsim::CannedResponse page;
        page.headers = {{"Content-Type", "text/html; charset=GBK"}};
        // The canned page declares GBK and adds a title suffix that the expected value lacks, so
        // the collector must drop it.
        page.body = "<html><head><meta charset=GBK><title>" + c.pageTitle + "-淘宝网</title></head></html>";
        // Set once per case, the canned page answers both layout runs below.
        sim.server().setCanned(marketsim::hostOfRole("item"), "/item.htm", page);
        for (const char* layout : {"5", "4"}) {
            writeList({normalItem()});
            const auto result = collect({"--layout", layout});
            ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
            const auto rows = package();
            const bool five = std::string(layout) == "5";
            // One item: three header rows plus one row in layout 5, one plus one in layout 4.
            ASSERT_EQ(rows.size(), five ? 4u : 2u) << c.name << " layout " << layout;
            EXPECT_EQ(rows.back().size(), five ? 51u : 46u) << c.name << " layout " << layout;
            // Reading back through readCsv shows the writer quoted the field, since the comma and
            // quotes survive as one column.
            EXPECT_EQ(rows.back().at(0), c.expected) << c.name << " layout " << layout;
        }
    }
}

TEST_F(CollectEndToEnd, GatewayGetsTheSignedQueryInSortedOrder) {
    // A credential whose key is 12345678 sends item requests to gw.sim.test instead of the relay.
    useCredentials({{"12345678", marketsim::gatewaySecretOf("12345678")}});
    writeList({normalItem()});
    const auto result = collect();
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    ASSERT_EQ(package().size(), 4u) << "the gateway accepted the signature and answered the item";
    // Keeps the target of the last gateway request seen.
    std::string target;
    for (const auto& request : sim.server().requests()) {
        if (request.host == "gw.sim.test") {
            target = request.target;
        }
    }
    // Each name is searched from where the previous one was found, so the parameters must appear
    // in this order: alphabetical by name, with sign last after v=2.0.
    std::size_t at = 0;
    for (const char* name : {"app_key=12345678&", "fields=prop_img.url,", "&format=xml&", "&method=taobao.item.get&",
                             "&num_iid=", "&sign_method=md5&", "&timestamp=", "&v=2.0&sign="}) {
        const std::size_t found = target.find(name, at);
        ASSERT_NE(found, std::string::npos) << name << " in " << target;
        at = found;
    }
    EXPECT_EQ(target.find("session"), std::string::npos);
    // The field list ends in a blank that must reach the gateway encoded as %20 just before the
    // format parameter.
    EXPECT_NE(target.find("wireless_desc%20&format=xml"), std::string::npos) << "the blank is kept, as %20";
}

TEST_F(CollectEndToEnd, WrongSecretsFailTheItemsAndKeepThemInTheList) {
    // The relay rejects this secret with a 403, which the item failure message names together with
    // the host.
    useCredentials({{"relay99", "wrong"}});
    writeList({normalItem()});
    const auto result = collect();
    EXPECT_EQ(result.exitCode, 1) << "the package (header only) was written, but no item was collected";
    EXPECT_NE(result.err.find("no item was collected"), std::string::npos) << result.err;
    EXPECT_NE(result.out.find(text::gbkToUtf8("个宝贝 获取失败：服务器返回错误403：relay.sim.test")), std::string::npos)
        << result.out;
    // Three rows is the layout 5 header alone.
    EXPECT_EQ(package().size(), 3u);
    // A failed item stays in the list for a later run.
    EXPECT_NE(testsupport::TempDir::readFile(m_listFile).find(std::to_string(normalItem().id)), std::string::npos);
    for (const auto& request : sim.server().requests()) {
        EXPECT_EQ(request.body.find("wrong"), std::string::npos) << "the relay never receives the secret";
    }
}

TEST_F(CollectEndToEnd, TwoCredentialsAreBothUsed) {
    // The second credential routes to the gateway, so the four requests split between the relay
    // and gw.sim.test.
    useCredentials({{"relay99", marketsim::kRelaySecret}, {"12345678", marketsim::gatewaySecretOf("12345678")}});
    const auto items = m_catalogue.itemsOfShop(Catalogue::kShopOnePage);
    writeList({items.at(0), items.at(1), items.at(2), items.at(3)});
    const auto result = collect();
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    int relay = 0;
    int gateway = 0;
    for (const auto& request : sim.server().requests()) {
        relay += request.host == "relay.sim.test";
        gateway += request.host == "gw.sim.test";
    }
    // Exactly one request per listed item in total.
    EXPECT_EQ(relay + gateway, 4);
    EXPECT_GE(gateway, 1) << "each worker's second item uses the second credential";
    // Three header rows plus four items.
    EXPECT_EQ(package().size(), 7u);
}

TEST_F(CollectEndToEnd, ListWithoutIdsWritesTheHeaderOnly) {
    // Both lines leave the id field empty, so nothing can be fetched and the run exits 1.
    writeList({}, {"a||||1.00||http://x", "b||||2.00||http://y"});
    const auto result = collect({"--layout", "4"});
    ASSERT_EQ(result.exitCode, 1) << "nothing was collected" << result.out << result.err;
    // The package is then byte for byte the layout 4 header.
    EXPECT_EQ(testsupport::TempDir::readFile(outPath()), package::packageHeader(model::PackageLayout::Assistant4));
    EXPECT_NE(result.out.find(text::gbkToUtf8("下载总数： 0")), std::string::npos);
}

TEST_F(CollectEndToEnd, PriceRuleFromTheCommandLine) {
    useCredentials({{"relay99", marketsim::kRelaySecret}});
    setDiscountOption(false);
    const Item item = normalItem();
    // For "1.5" with --round the expected value is the price plus 1.5 rounded half up, written as
    // truncating price plus 2.0: a price of 12.30 gives 13.80, rounded 14, and 14.30 truncated is
    // also 14.
    const double price = static_cast<double>(item.priceCents) / 100;
    const struct {
        const char* op; // GBK
        const char* amount;
        bool round;
        std::string expected;
    } cases[] = {
        {"乘", "2", false, withoutTrailingZeros(marketsim::centsText(item.priceCents * 2))},
        {"加", "1.5", true, std::to_string(static_cast<long long>(price + 2.0))},
        {"除", "0", false, marketsim::centsText(item.priceCents)},
    };
    for (const auto& c : cases) {
        writeList({item});
        std::vector<std::string> args = {"--price", text::gbkToUtf8(c.op), c.amount};
        if (c.round) {
            args.push_back("--round");
        }
        const auto result = collect(args);
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        const auto rows = package();
        ASSERT_EQ(rows.size(), 4u);
        // Row 3 is the only item row after the three header rows; column 7 holds the price.
        EXPECT_EQ(rows[3][7], c.expected) << c.amount;
    }
}

TEST_F(CollectEndToEnd, UnwritablePackageIsAnErrorAndTheListKeepsItsRows) {
    useCredentials({{"relay99", marketsim::kRelaySecret}});
    writeList({normalItem()});
    // A plain file named "out" stands where the package's parent folder would be created.
    writeBytes(sim.dataDir() / "out", "a file where the folder should be");
    const auto result = collect();
    EXPECT_NE(result.exitCode, 0);
    EXPECT_FALSE(result.err.empty());
    // After the failed write the item is still in the list.
    EXPECT_NE(testsupport::TempDir::readFile(m_listFile).find(std::to_string(normalItem().id)), std::string::npos);
}

TEST_F(CollectEndToEnd, AddAShopThenCollectItsItemPagesWithoutCredentials) {
    // The shop's base URL on the simulator; "add --mode shop" fills the list from that shop's
    // pages.
    const std::string shop = sim.server().baseUrl(marketsim::shopHostName(Catalogue::kShopOnePage));
    m_listFile = sim.dataDir() / "list.txt";
    const auto added = sim.run(FENWRIGHT_CLI_PATH, {"--data-dir", sim.dataDir().string(), "add", "--mode", "shop",
                                                    "--list", m_listFile.string(), shop + "/"});
    ASSERT_EQ(added.exitCode, 0) << added.out << added.err;
    const auto items = m_catalogue.itemsOfShop(Catalogue::kShopOnePage);
    // No credentials are saved, so every field comes from the item pages.
    const auto result = collect();
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const auto rows = package();
    // Three header rows plus one row per item in the shop.
    ASSERT_EQ(rows.size(), 3 + items.size());
    for (const Item& item : items) {
        const testing::CsvRecord* row = rowOf(rows, item, 36);
        ASSERT_NE(row, nullptr) << item.id;
        EXPECT_EQ((*row)[0], item.title) << item.id;
        EXPECT_EQ((*row)[1], std::to_string(item.categoryId)) << item.id;
        EXPECT_EQ((*row)[9], std::to_string(item.stock)) << item.id;
    }
    EXPECT_TRUE(testsupport::TempDir::readFile(m_listFile).empty()) << "every item succeeded and left the list";
}

TEST_F(CollectEndToEnd, RefusedItemHostIsLoggedOncePerItemWithItsHost) {
    std::string settings = testsupport::TempDir::readFile(sim.optionsFile());
    const std::size_t line = settings.find("\r\nitem=");
    ASSERT_NE(line, std::string::npos);
    // nothing listens on the discard port of loopback
    settings.replace(line + 2, settings.find("\r\n", line + 2) - line - 2, "item=http://127.0.0.1:9");
    writeBytes(sim.optionsFile(), settings);
    const auto items = m_catalogue.itemsOfShop(Catalogue::kShopOnePage);
    writeList({items.at(0), items.at(1)});
    const auto result = collect();
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    std::size_t causeLines = 0;
    // Counts occurrences, resuming one character past each match; two items must give exactly two
    // lines.
    for (std::size_t at = result.out.find(text::gbkToUtf8("获取失败：连接被拒绝：127.0.0.1")); at != std::string::npos;
         at = result.out.find(text::gbkToUtf8("获取失败：连接被拒绝：127.0.0.1"), at + 1)) {
        ++causeLines;
    }
    EXPECT_EQ(causeLines, 2u) << result.out;
    EXPECT_EQ(readListFile(m_listFile)->size(), 2u) << "both items stay for another run";
}

TEST_F(CollectEndToEnd, RowsAddedDuringAJobStayAndASecondJobOnTheListIsRefused) {
    useCredentials({{"relay99", marketsim::kRelaySecret}});
    const auto items = m_catalogue.itemsOfShop(Catalogue::kShopOnePage);
    writeList({items.at(0), items.at(1), items.at(2), items.at(3)});
    const std::vector<itemlist::ItemRow> added{{"added one", "1.00", "http://x/1", "901"},
                                               {"added two", "2.00", "http://x/2", "902"}};
    testsupport::ProcessResult first;
    // Written by the runner's start callback on the job thread and read on the main thread, hence
    // atomic.
    std::atomic<int> firstPid{0};
    std::thread job([&] {
        std::vector<std::string> args = {"--data-dir", sim.dataDir().string(), "collect", "--list", m_listFile.string(),
                                         "--out",      outPath().string()};
        first = sim.run(FENWRIGHT_CLI_PATH, args,
                        testsupport::ProcessOptions().whenStarted([&firstPid](int pid) { firstPid = pid; }));
    });
    // the job reads its list before its first request
    for (int wait = 0; wait < 3000 && sim.server().requests().empty(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // held still until the second job has been turned away, however quickly it would have finished
    ASSERT_NE(firstPid.load(), 0);
    ::kill(firstPid, SIGSTOP);
    const auto append = [&added](std::vector<itemlist::ItemRow>& rows) {
        rows.insert(rows.end(), added.begin(), added.end());
    };
    // Appends two rows while the first job is running; they must survive its removal of the rows
    // it collected.
    EXPECT_EQ(itemlist::updateListFile(m_listFile, append, false).state, itemlist::ListUpdateState::Written);
    const auto second = sim.run(FENWRIGHT_CLI_PATH, {"--data-dir", sim.dataDir().string(), "collect", "--list",
                                                     m_listFile.string(), "--out", (sim.dataDir() / "b.csv").string()});
    ::kill(firstPid, SIGCONT);
    job.join();
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_NE(second.err.find("another collect is running on list file"), std::string::npos) << second.err;
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    // Three header rows plus the four items the first job collected.
    EXPECT_EQ(package().size(), 7u);
    EXPECT_EQ(readListFile(m_listFile), added) << "the job removed exactly the rows it collected";
}

TEST_F(CollectEndToEnd, PackageNeverReplacesTheListTheSettingsOrAFileThatIsNotAPackage) {
    useCredentials({{"relay99", marketsim::kRelaySecret}});
    writeList({normalItem()});
    const std::filesystem::path notes = sim.dataDir() / "notes.csv";
    const std::filesystem::path oldPackage = sim.dataDir() / "old.csv";
    writeBytes(notes, "my notes\r\n");
    // This file holds only a layout 5 header, so it counts as an earlier package that may be
    // replaced.
    writeBytes(oldPackage, package::packageHeader(model::PackageLayout::Assistant5));
    // Snapshots used to prove refused runs changed neither the list nor the settings.
    const std::string listBefore = testsupport::TempDir::readFile(m_listFile);
    const std::string settingsBefore = testsupport::TempDir::readFile(sim.optionsFile());
    const struct {
        const char* name;
        std::filesystem::path out;
        bool force;
        int exitCode;
        const char* message;
    } cases[] = {
        {"the list file", m_listFile, false, 2, "is the list file"},
        {"the settings file", sim.optionsFile(), true, 2, "is inside the settings folder"},
        {"a new file in options/", sim.dataDir() / "options" / "x.csv", false, 2, "is inside the settings folder"},
        {"notes without --force", notes, false, 2, "is not a data package; add --force"},
        {"an earlier package", oldPackage, false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten each case, since a successful run empties the list.
        writeList({normalItem()});
        std::vector<std::string> args = {"--data-dir", sim.dataDir().string(), "collect", "--list", m_listFile.string(),
                                         "--out",      c.out.string()};
        if (c.force) {
            args.push_back("--force");
        }
        const auto result = sim.run(FENWRIGHT_CLI_PATH, args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(testsupport::TempDir::readFile(sim.optionsFile()), settingsBefore);
        EXPECT_EQ(testsupport::TempDir::readFile(notes), "my notes\r\n");
        // The list is compared only on refusal, because a success removes the collected item.
        if (c.exitCode == 2) {
            EXPECT_EQ(testsupport::TempDir::readFile(m_listFile), listBefore);
        }
    }
    writeList({normalItem()});
    // With --force the notes file is replaced by a package: three header rows plus one item.
    const auto forced = sim.run(FENWRIGHT_CLI_PATH, {"--data-dir", sim.dataDir().string(), "collect", "--list",
                                                     m_listFile.string(), "--out", notes.string(), "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(testing::readCsv(testsupport::TempDir::readFile(notes)).size(), 4u);
}

// --out naming a link to the user's package writes the package there: the link stays a link and the package
// keeps the owner-only mode it had.
TEST_F(CollectEndToEnd, APackageThroughALinkReplacesTheLinksTargetAndKeepsItsMode) {
    useCredentials({{"relay99", marketsim::kRelaySecret}});
    writeList({normalItem()});
    const std::filesystem::path target = sim.dataDir() / "kept" / "package.csv";
    std::filesystem::create_directories(target.parent_path());
    writeBytes(target, package::packageHeader(model::PackageLayout::Assistant5));
    // An owner-only mode is set on the target so the run must keep it when replacing the file.
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    const std::filesystem::path link = sim.dataDir() / "link.csv";
    // The relative link target resolves from the link's own folder, dataDir.
    std::filesystem::create_symlink("kept/package.csv", link);
    const auto result = sim.run(FENWRIGHT_CLI_PATH, {"--data-dir", sim.dataDir().string(), "collect", "--list",
                                                     m_listFile.string(), "--out", link.string()});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    const auto rows = testing::readCsv(testsupport::TempDir::readFile(target));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3][0], normalItem().title);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask 07777 takes the permission bits together with setuid, setgid and sticky, so any
    // change among them fails.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(CollectEndToEnd, BadUsageIsRefused) {
    writeList({normalItem()});
    const struct {
        std::vector<std::string> extra;
        std::string message; // UTF-8
    } cases[] = {
        {{"--layout", "6"}, "--layout takes 4 or 5"},
        {{"--price", "x", "3"}, text::gbkToUtf8("--price needs an operator: 加, 减, 乘 or 除")},
        {{"--price", text::gbkToUtf8("加"), "abc"}, "the price amount 'abc' is not a number"},
        {{"--price", text::gbkToUtf8("加"), text::gbkToUtf8("十")},
         text::gbkToUtf8("the price amount '十' is not a number")},
        {{"--round"}, "--round and an amount go with --price OP AMOUNT"},
        {{"--resume", "--restart"}, "--resume and --restart exclude each other"},
        {{"--pace", "-1"}, "--pace takes a pause in milliseconds from 0 to 3600000, not '-1'"},
        {{"--pace", "2s"}, "--pace takes a pause in milliseconds from 0 to 3600000, not '2s'"},
    };
    for (const auto& c : cases) {
        // Each bad option set must exit 2 and print only "fenwright-cli: " plus the message and a
        // newline on standard error.
        const auto result = collect(c.extra);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_EQ(result.err, "fenwright-cli: " + c.message + "\n");
    }
}

} // namespace
} // namespace fenwright::collect

#endif
