/*
 * Runs fenwright-cli add in shop and list modes against the market simulator and checks which
 * listing pages are requested, in which order, and what rows the list file gets. Listing pages are
 * fetched from the last page down to the first, so rows follow that order. A shop over 35 pages
 * needs --pages, whose range is checked before any request. The helpers take pageNum values out of
 * recorded request targets and compare row ids with the simulator's catalogue.
 */
#include "cli_fixture.h"

#include <algorithm>
#include <set>

namespace fenwright::cli::testing {
namespace {

using marketsim::Catalogue;

class AddListing : public CliEndToEnd {
protected:
    std::string shopHost(int index) { return "shop" + std::to_string(index) + ".sim.test"; }
    std::string shopAddress(int index) { return "http://" + shopHost(index) + ":" + port() + "/"; }
    // The pageNum values of the listing requests (search pages and asynchronous results) on a shop's host.
    std::vector<int> pagesRequested(int index, const std::string& pathPart) {
        std::vector<int> pages;
        for (const std::string& target : targetsOn(shopHost(index))) {
            // "pageNum=" is 8 characters long, so at + 8 is its first digit; stoi stops at the
            // first non-digit, e.g. "...&pageNum=12&x" gives 12.
            const std::size_t at = target.find("pageNum=");
            // Only targets holding both the path part and pageNum count.
            if (target.find(pathPart) != std::string::npos && at != std::string::npos) {
                pages.push_back(std::stoi(target.substr(at + 8)));
            }
        }
        return pages;
    }
    std::set<std::string> idsOf(const std::vector<marketsim::Item>& items) {
        std::set<std::string> ids;
        for (const marketsim::Item& item : items) {
            ids.insert(std::to_string(item.id));
        }
        return ids;
    }
};

TEST_F(AddListing, ShopOfTwentyPagesIsFetchedFromPageTwentyDownToOne) {
    const int shop = Catalogue::kShopTwentyPages;
    const testsupport::ProcessResult result = cli({"add", "--mode", "shop", shopAddress(shop)});

    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<int> expected;
    // A 20-page shop is expected to be requested as 20, 19, ... 1.
    for (int page = 20; page >= 1; --page) {
        expected.push_back(page);
    }
    EXPECT_EQ(pagesRequested(shop, "/search.htm?search=y&pageNum="), expected);
    const std::vector<marketsim::Item> items = catalogue().itemsOfShop(shop);
    const std::vector<itemlist::ItemRow> rows = listRows();
    ASSERT_EQ(rows.size(), items.size());
    // The first row is the first item of page 20 and the last row is the last item of page 1, so
    // the rows keep the request order.
    EXPECT_EQ(rows.front().id, std::to_string(catalogue().listingPage(shop, 20).front().id));
    EXPECT_EQ(rows.back().id, std::to_string(catalogue().listingPage(shop, 1).back().id));
    EXPECT_EQ(rows.back().name, catalogue().listingPage(shop, 1).back().title);
    EXPECT_EQ(rows.back().address, itemAddress(catalogue().listingPage(shop, 1).back().id));
    const std::vector<std::string> log = messages(result.out);
    EXPECT_EQ(log[2], utf8(u8"  宝贝页码从第 1 页到第  20  页下载，总页码数是 20 页！"));
    EXPECT_EQ(log.back(), utf8(u8"  宝贝列表完成 【共提取了：  466  个宝贝】"));
}

TEST_F(AddListing, EveryShopListingFormIsRead) {
    // Shops 1 to 12 cover each pager form, each link variant, UTF-8 pages and the asynchronous search.
    for (const marketsim::Shop& shop : catalogue().shops()) {
        // Shops over 35 pages need --pages, and empty shops give no rows, so both are left to
        // other tests.
        if (Catalogue::listingPages(shop) > 35 || shop.itemCount == 0) {
            continue;
        }
        // Removing the list before each shop keeps the row count to that shop's items alone.
        std::filesystem::remove(listFile());
        const testsupport::ProcessResult result = cli({"add", "--mode", "shop", shopAddress(shop.index)});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::vector<itemlist::ItemRow> rows = listRows();
        std::set<std::string> ids;
        for (const itemlist::ItemRow& row : rows) {
            ids.insert(row.id);
            EXPECT_FALSE(row.price.empty()) << shop.index;
        }
        EXPECT_EQ(rows.size(), static_cast<std::size_t>(shop.itemCount)) << "shop " << shop.index;
        EXPECT_EQ(ids, idsOf(catalogue().itemsOfShop(shop.index))) << "shop " << shop.index;
    }
}

struct RangeCase {
    const char* name;
    std::string pages;
    int exitCode;
    std::string stderrPart;
    std::vector<int> crawled;
};

TEST_F(AddListing, FiftyPagesTakeTheirRangeFromPagesAndTheRangeIsValidated) {
    const int shop = Catalogue::kShopFiftyPages;
    std::vector<int> fortyFiveToTen;
    for (int page = 45; page >= 10; --page) {
        fortyFiveToTen.push_back(page);
    }
    // 10-45 spans 36 pages and is accepted, 10-46 spans 37 and is refused, 50-50 is refused with
    // the input-error message, and with no range and no terminal the error names --pages; refusals
    // exit with 2 and make no requests.
    const RangeCase cases[] = {
        {"10-45 accepted", "10-45", 0, "", fortyFiveToTen},
        {"10-46 too wide", "10-46", 2, utf8(u8"超始页大于结束页或间隔大于35页！请修改！"), {}},
        {"50 is the page count", "50-50", 2, utf8(u8"起始页或结束页输入有误！请修改！"), {}},
        {"no range without a terminal", "", 2, "--pages", {}},
    };
    for (const RangeCase& c : cases) {
        std::filesystem::remove(listFile());
        sim.server().clearRequests();
        std::vector<std::string> arguments{"add", "--mode", "shop", shopAddress(shop)};
        if (!c.pages.empty()) {
            // --pages goes after "add" and before --mode.
            arguments.insert(arguments.begin() + 1, {"--pages", c.pages});
        }
        const testsupport::ProcessResult result = cli(arguments);

        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << result.err;
        EXPECT_NE(result.err.find(c.stderrPart), std::string::npos) << c.name << result.err;
        // A successful run writes nothing to standard error and a refused one writes one line.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), c.exitCode == 0 ? 0 : 1) << c.name;
        EXPECT_EQ(pagesRequested(shop, "/search.htm?search=y&pageNum="), c.crawled) << c.name;
        // Each crawled page adds kItemsPerListingPage rows, so a refused range adds none.
        EXPECT_EQ(listRows().size(), c.crawled.size() * Catalogue::kItemsPerListingPage) << c.name;
    }
}

TEST_F(AddListing, CategoryPageAddressListsByItsNumber) {
    const int shop = Catalogue::kShopThirtySixPages;
    // The category address carries 123 as its first number, which becomes catId=123 in each search
    // request.
    const std::string address = "http://" + shopHost(shop) + ":" + port() + "/category-123-456.htm?spm=a1";

    const testsupport::ProcessResult result = cli({"add", "--mode", "list", address});

    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> targets = targetsOn(shopHost(shop));
    ASSERT_FALSE(targets.empty());
    const std::string prefix = "/" + shopHost(shop) + ":" + port() +
                               "/search.htm?&search=y&catId=123&viewType=grid&orderType=_hotsell&pageNum=";
    // The sim's category 123 holds every fourth item from the fourth on: 211 of 847 items, on 9 pages; page 1,
    // analysed first, is read from the analysis (its rows are in the count), not fetched again.
    std::vector<std::string> expected{prefix + "1"};
    for (int page = 9; page >= 2; --page) {
        expected.push_back(prefix + std::to_string(page));
    }
    EXPECT_EQ(targets, expected);
    EXPECT_EQ(listRows().size(), 211u);
}

TEST_F(AddListing, ScidAsTheLastParameterIsRefusedWithoutARequest) {
    // The address ends in scid=55, which the cli refuses with an error message; no request is made
    // and the exit code is still 0.
    const std::string address = shopAddress(1) + "search.htm?search=y&scid=55";
    const testsupport::ProcessResult result = cli({"add", "--mode", "list", address});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(messages(result.out),
              (std::vector<std::string>{utf8(u8"  正在分析地址……"), utf8(u8"  分类地址不正确，未识别到宝贝！")}));
    EXPECT_TRUE(sim.server().requests().empty());
}

TEST_F(AddListing, ItemHostInShopModeIsRefusedWithoutARequest) {
    // An item page address given in shop mode is refused before any request.
    const testsupport::ProcessResult result = cli({"add", "--mode", "shop", itemAddress(5)});
    EXPECT_EQ(messages(result.out).back(), utf8(u8"  店铺地址不正确，未识别到宝贝！"));
    EXPECT_TRUE(sim.server().requests().empty());
}

TEST_F(AddListing, AffiliateSearchEncodesItsWordsAndStripsPaging) {
    // The address holds a word in q, its own toPage and perPageSize, and sort.
    const std::string address = sim.roleUrl("affiliate") + utf8(u8"/index.htm?q=新款&toPage=3&perPageSize=40&sort=1");

    const testsupport::ProcessResult result = cli({"add", "--mode", "list", "--pages", "1-2", address});

    ASSERT_EQ(result.exitCode, 0) << result.err;
    // q is sent as the percent-encoded UTF-8 bytes of the word; toPage and perPageSize are removed
    // from the query and sort is kept.
    const std::string query = "q=%E6%96%B0%E6%AC%BE&sort=1";
    // The first request is the index page with toPage=1, followed by the JSON search for page 2
    // and then page 1, each with perPageSize=40.
    EXPECT_EQ(targetsOn("union.sim.test"),
              (std::vector<std::string>{"/index.htm?" + query + "&toPage=1",
                                        "/items/search.json?" + query + "&perPageSize=40&toPage=2",
                                        "/items/search.json?" + query + "&perPageSize=40&toPage=1"}));
    std::vector<marketsim::Item> matching;
    for (const marketsim::Shop& shop : catalogue().shops()) {
        for (const marketsim::Item& item : catalogue().itemsOfShop(shop.index)) {
            if (item.title.find("新款") != std::string::npos) {
                matching.push_back(item);
            }
        }
    }
    ASSERT_GE(matching.size(), 80u);
    const std::vector<itemlist::ItemRow> rows = listRows();
    ASSERT_EQ(rows.size(), 80u);
    // With 40 items a page, matching[40] is the first item of page 2 and matching[39] the last of
    // page 1, so page 2's rows come before page 1's, 80 in all.
    EXPECT_EQ(rows[0].id, std::to_string(matching[40].id));
    EXPECT_EQ(rows[0].name, matching[40].title);
    EXPECT_EQ(rows[0].address, itemAddress(matching[40].id));
    EXPECT_EQ(rows[79].id, std::to_string(matching[39].id));
    for (const itemlist::ItemRow& row : rows) {
        // Each title is stored without span markup and each price parses as an amount above zero.
        EXPECT_EQ(row.name.find("<span"), std::string::npos) << row.name;
        EXPECT_GT(std::stod(row.price), 0.0) << row.price;
    }
    EXPECT_EQ(messages(result.out)[1], utf8(u8"  正在准备列淘宝联盟宝贝！"));
}

} // namespace
} // namespace fenwright::cli::testing
