/*
 * Drives ListingCrawl against scripted pages from the IntakeFixture. It checks which addresses are
 * requested and in what order, which rows land in the list, and the exact log lines. A shop crawl
 * first fetches kShopFirst to read the pager, then fetches pages from the last one down to the
 * first. A list crawl builds page addresses from the pasted category, scid or search address and
 * reads page 1 from its own analysis fetch. Beyond 35 pages the askRange callback must supply an
 * accepted range, and refusing stops the crawl before any listing page is fetched.
 */
#include "intake_fixture.h"
#include "itemlist/listing_crawl.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace fenwright::itemlist {
namespace {

using testing::shopPage;

const std::string kShopFirst = "https://shop.test/shop.test/search.htm?search=y";
const std::string kShopPage = "https://shop.test/shop.test/search.htm?search=y&pageNum=";

class ListingCrawlTest : public testing::IntakeFixture {
protected:
    // The first page reports "1/count" in its pager and carries item 1. Page n carries items n*10
    // and n*10+1, so each id shows which page a row came from. Pages 1 to count are answered under
    // kShopPage, apart from kShopFirst.
    void shopOfPages(int count) {
        pages.answer(kShopFirst, shopPage("<span class=page-info>1/" + std::to_string(count) + "</span>", {1}));
        for (int page = 1; page <= count; ++page) {
            pages.answer(kShopPage + std::to_string(page), shopPage("", {page * 10, page * 10 + 1}));
        }
    }
};

// Twenty pages stay within 35, so no range is asked. Pages 20 down to 1 add two rows each, and
// with the old row that makes 41. Row 1 is id 200, the first item of page 20, and row 40 is id 11
// from page 1; item 1 of the analysis page is not added. Each page line counts the list's rows so
// far, old row included: 1 + 2 = 3 after page 20. The log holds 3 analysis lines, 20 page lines
// and 1 summary line.
TEST_F(ListingCrawlTest, ShopOfTwentyPagesIsFetchedFromTheLastPageDown) {
    list.appendRow(ItemRow{"old", "", "a", "7"});
    shopOfPages(20);
    IntakeContext c = context();
    ListingCrawl crawl(c);

    EXPECT_TRUE(crawl.runShop("https://shop.test/index.htm"));

    std::vector<std::string> expected{"page " + kShopFirst};
    for (int page = 20; page >= 1; --page) {
        expected.push_back("page " + kShopPage + std::to_string(page));
    }
    EXPECT_EQ(pages.requests(), expected);
    ASSERT_EQ(list.rowCount(), 41u);
    EXPECT_EQ(list.row(1), (ItemRow{"宝贝200", "200.00", "http://item.test/item.htm?id=200", "200"}));
    EXPECT_EQ(list.cell(40, kColumnId), "11");
    const std::vector<std::string> log = messages();
    ASSERT_EQ(log.size(), 3u + 20u + 1u);
    EXPECT_EQ(log[0], "  正在分析地址……");
    EXPECT_EQ(log[1], "  共搜索到：42 个商品");
    EXPECT_EQ(log[2], "  宝贝页码从第 1 页到第  20  页下载，总页码数是 20 页！");
    EXPECT_EQ(log[3], "  线程：1  读取成功，成功提取了：  3  个宝贝");
    EXPECT_EQ(log.back(), "  宝贝列表完成 【共提取了：  41  个宝贝】");
}

// {10,46} spans 37 pages and is refused, so the second question carries the refusal text; the
// first question has an empty message. {10,45} is accepted, which makes 36 pages from 45 down to
// 10, at two rows each = 72 rows.
TEST_F(ListingCrawlTest, FiftyPagesCrawlOnlyTheAcceptedRangeDownward) {
    shopOfPages(50);
    std::vector<std::string> refusals;
    std::vector<PageRange> answers{{10, 46}, {10, 45}};
    askRange = [&](const PageRangeQuestion& question) {
        refusals.push_back(question.message);
        return std::optional<PageRange>(answers[refusals.size() - 1]);
    };
    IntakeContext c = context();
    ListingCrawl crawl(c);

    EXPECT_TRUE(crawl.runShop("https://shop.test/"));

    EXPECT_EQ(refusals, (std::vector<std::string>{"", "超始页大于结束页或间隔大于35页！请修改！"}));
    const std::vector<std::string> requests = pages.requests();
    ASSERT_EQ(requests.size(), 1u + 36u);
    EXPECT_EQ(requests[1], "page " + kShopPage + "45");
    EXPECT_EQ(requests.back(), "page " + kShopPage + "10");
    EXPECT_EQ(messages().back(), "  宝贝列表完成 【共提取了：  72  个宝贝】");
}

// The total is the size of the range (36), not 50, and "done" starts at 0 even though askPageRange
// sets pagesDone to 9 for a start at page 10.
TEST_F(ListingCrawlTest, ProgressCountsThePagesOfTheRangeFromNone) {
    shopOfPages(50);
    askRange = [](const PageRangeQuestion&) { return std::optional<PageRange>(PageRange{10, 45}); };
    std::vector<std::pair<int, int>> reports;
    crawlProgress = [&](int done, int total) { reports.emplace_back(done, total); };
    IntakeContext c = context();
    ListingCrawl crawl(c);

    EXPECT_TRUE(crawl.runShop("https://shop.test/"));

    std::vector<std::pair<int, int>> expected;
    for (int done = 0; done <= 36; ++done) {
        expected.emplace_back(done, 36);
    }
    EXPECT_EQ(reports, expected);
}

TEST_F(ListingCrawlTest, EachPageIsReadWhileTheNextPagesAnswerIsOnItsWay) {
    shopOfPages(5);
    pages.overlapping(true);
    // how many log lines each request finds written as it goes out
    std::vector<std::size_t> linesAtRequest;
    pages.onRequest([&](const std::string&) { linesAtRequest.push_back(messages().size()); });
    std::vector<std::pair<int, int>> reports;
    crawlProgress = [&](int done, int total) { reports.emplace_back(done, total); };
    IntakeContext c = context();
    ListingCrawl crawl(c);

    EXPECT_TRUE(crawl.runShop("https://shop.test/"));

    // the analysis, then page 5; page 4 goes out before page 5 is read, and so on down
    EXPECT_EQ(linesAtRequest, (std::vector<std::size_t>{1, 3, 3, 4, 5, 6}));
    // Rows still go in page order, 5 down to 1, two per page, so overlapping the fetches does not
    // reorder the list. Progress rises by one for each page read.
    EXPECT_EQ(idsInList(), (std::vector<std::string>{"50", "51", "40", "41", "30", "31", "20", "21", "10", "11"}));
    const std::vector<std::string> log = messages();
    ASSERT_EQ(log.size(), 3u + 5u + 1u);
    EXPECT_EQ(log[7], "  线程：1  读取成功，成功提取了：  10  个宝贝");
    EXPECT_EQ(log.back(), "  宝贝列表完成 【共提取了：  10  个宝贝】");
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
}

// Thirty-six pages need a range. With no askRange set in this test, the range is refused and
// runShop fails after only the analysis request, leaving the list empty.
TEST_F(ListingCrawlTest, NoRangeNoCrawl) {
    shopOfPages(36);
    IntakeContext c = context();
    ListingCrawl crawl(c);
    EXPECT_FALSE(crawl.runShop("https://shop.test/"));
    EXPECT_TRUE(crawl.rangeRefused());
    EXPECT_EQ(pages.requests().size(), 1u);
    EXPECT_EQ(list.rowCount(), 0u);
}

// expectedRequests is 0 when the address alone is rejected, and 1 when a first page was fetched
// and found wanting.
struct StopCase {
    const char* name;
    bool shopMode;
    std::string address;
    std::string firstPage; // answered for whatever first page the crawl asks for
    std::string expectedLast;
    std::size_t expectedRequests;
};

// Each case gets its own page source, log and list, so the request count and the last log line
// belong to that case alone. The one kept row shows that a failed analysis leaves the list
// untouched. The host check ignores letter case, since "MALL.test" is rejected. A scid as the last
// parameter is rejected without a request, while the scid address in the next test, which has a
// parameter after it, is accepted.
TEST_F(ListingCrawlTest, AnalysisStopsWithItsLogLineAndLeavesTheList) {
    const StopCase cases[] = {
        {"item host in shop mode", true, "http://item.test/item.htm?id=1", "", "  店铺地址不正确，未识别到宝贝！", 0},
        {"mall host in shop mode", true, "http://MALL.test/x", "", "  店铺地址不正确，未识别到宝贝！", 0},
        {"no host", true, "shop.test", "", "  店铺地址不正确，未识别到宝贝！", 0},
        {"empty first page", true, "https://shop.test/", "", "  店铺地址不正确，未识别到宝贝！", 1},
        {"pager not a number", true, "https://shop.test/", shopPage("<span class=page-info>1/x</span>", {}),
         "  该店铺未识别到宝贝！", 1},
        {"scid at the end", false, "https://shop.test/search.htm?a=1&scid=5", "", "  分类地址不正确，未识别到宝贝！",
         0},
        {"unknown list address", false, "https://shop.test/index.htm", "", "  分类地址不正确，未识别到宝贝！", 0},
        {"empty category page", false, "https://shop.test/category-5.htm", "", "  分类地址不正确，未识别到宝贝！", 1},
        {"category without pager", false, "https://shop.test/category-5.htm", shopPage("", {1}),
         "  该分类未识别到宝贝！", 1},
    };
    for (const StopCase& c : cases) {
        testing::FakePageSource scripted;
        app::OperationLog caseLog;
        app::RecordingLogSink caseSink;
        caseLog.addSink(&caseSink);
        ItemList caseList;
        caseList.appendRow(ItemRow{"kept", "", "a", "1"});
        scripted.answer(kShopFirst, c.firstPage);
        scripted.answer("https://shop.test/shop.test/search.htm?&search=y&catId=5&viewType=grid&orderType=_hotsell"
                        "&pageNum=1",
                        c.firstPage);
        IntakeContext context{caseList, caseLog, scripted, hosts, {}, {}, {}};
        ListingCrawl crawl(context);

        EXPECT_FALSE(c.shopMode ? crawl.runShop(c.address) : crawl.runList(c.address)) << c.name;

        // Each sink text ends in "\r\n" and starts with a time stamp, so only the tail of the last
        // text is compared.
        EXPECT_TRUE(caseSink.texts().back().ends_with(c.expectedLast + "\r\n")) << c.name;
        EXPECT_EQ(scripted.requests().size(), c.expectedRequests) << c.name;
        EXPECT_EQ(caseList.rowCount(), 1u) << c.name;
        // caseSink is declared after caseLog and is destroyed first, so removing it here keeps the
        // log from holding a pointer to a destroyed sink.
        caseLog.removeSink(&caseSink);
    }
}

struct FirstPageCase {
    const char* name;
    std::string pasted;
    std::string pageAddress; // + the page number
    ListType type;
};

// The analysis already fetched page 1 with the very request the crawl would send: the crawl reads it from
// there, asynchronous search result included, and fetches every other page once.
TEST_F(ListingCrawlTest, ListAddressesBuildTheirPagesAndFetchPageOneOnce) {
    // Page 1's answer only links to an asynSearch address. The crawl follows that link for the
    // real listing and its "1/2" pager, then fetches page 2 alone. Rows arrive from page 2 first
    // (id 5), then from page 1 (id 1). For "category-123-456.htm", the catId is the first number,
    // 123.
    const std::string search = "https://shop.test/shop.test/search.htm?";
    const FirstPageCase cases[] = {
        {"category number", "https://shop.test/category-123-456.htm?spm=1",
         search + "&search=y&catId=123&viewType=grid&orderType=_hotsell&pageNum=", ListType::CategoryByCatId},
        {"scid", "https://shop.test/search.htm?a=1&scid=77&x=2",
         search + "&search=y&scid=77&viewType=grid&orderType=_hotsell&pageNum=", ListType::CategoryByScid},
        {"search address", "https://shop.test/search.htm?searcy_type=item&s=1",
         "https://shop.test/shop.test/search.htm?searcy_type=item&s=1&pageNum=", ListType::SearchAddress},
    };
    for (const FirstPageCase& c : cases) {
        testing::FakePageSource scripted;
        ItemList caseList;
        const std::string asyn = "https://shop.test/i/asynSearch.htm?p=1";
        scripted.answer(c.pageAddress + "1", "<a href=\"/i/asynSearch.htm?p=1\">");
        scripted.answer(asyn, shopPage("<b class=ui-page-s-len>1/2</b>", {1}));
        scripted.answer(c.pageAddress + "2", shopPage("", {5}));
        IntakeContext context{caseList, log, scripted, hosts, {}, {}, {}};
        ListingCrawl crawl(context);

        EXPECT_TRUE(crawl.runList(c.pasted)) << c.name;

        EXPECT_EQ(crawl.state().listType, c.type) << c.name;
        EXPECT_EQ(scripted.requests(), (std::vector<std::string>{"page " + c.pageAddress + "1", "page " + asyn,
                                                                 "page " + c.pageAddress + "2"}))
            << c.name;
        ASSERT_EQ(caseList.rowCount(), 2u) << c.name;
        EXPECT_EQ(caseList.cell(0, kColumnId), "5") << c.name;
        EXPECT_EQ(caseList.cell(1, kColumnId), "1") << c.name;
    }
}

// Forty pages force a question on every run. The first run gets {2,3}: pages 3 then 2 give ids 30
// and 20, and page 1 is fetched only by the analysis. The second run gets {1,2}: it adds 20, then
// 1 from its own analysis fetch of page 1, so over both runs page 1 is requested exactly twice.
TEST_F(ListingCrawlTest, EachRunFetchesPageOneOnceWhateverTheRange) {
    const std::string category = "https://shop.test/shop.test/search.htm?&search=y&catId=9&viewType=grid"
                                 "&orderType=_hotsell&pageNum=";
    pages.answer(category + "1", shopPage("<span class=page-info>1/40</span>", {1}));
    for (int page = 2; page <= 40; ++page) {
        pages.answer(category + std::to_string(page), shopPage("", {page * 10}));
    }
    std::vector<PageRange> ranges{{2, 3}, {1, 2}};
    askRange = [&](const PageRangeQuestion&) {
        const PageRange range = ranges.front();
        ranges.erase(ranges.begin());
        return std::optional<PageRange>(range);
    };
    IntakeContext c = context();
    ListingCrawl crawl(c);

    EXPECT_TRUE(crawl.runList("https://shop.test/category-9.htm"));
    EXPECT_EQ(idsInList(), (std::vector<std::string>{"30", "20"}));

    // a second run analyses afresh and reads page 1 from its own analysis
    EXPECT_TRUE(crawl.runList("https://shop.test/category-9.htm"));
    const std::vector<std::string> requests = pages.requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "page " + category + "1"), 2);
    EXPECT_EQ(idsInList(), (std::vector<std::string>{"30", "20", "20", "1"}));
}

// The pasted toPage and perPageSize are dropped, and the search page is fetched with toPage=1. The
// JSON pages are then fetched from page 2 down to 1 with perPageSize=40. Only page 2 has a
// scripted row: its title loses the span tags, and tkCommFee becomes the price. The question
// always offers 100 pages, and the count in the log line is empty.
TEST_F(ListingCrawlTest, AffiliateSearchAlwaysAsksAndReadsCommissions) {
    const std::string query = "http://union.test/index.htm?q=%E5%A5%B3&sort=1";
    pages.answer(query + "&toPage=1", "<html>search page</html>");
    const std::string json = "/items/search.json?q=%E5%A5%B3&sort=1&perPageSize=40&toPage=";
    pages.answer(
        "http://union.test" + json + "2",
        testing::utf8(u8"{\"auctionId\":9,\"title\":\"<span class=H>女</span>装\",\"tkCommFee\":2.5,\"x\":0}"));
    int asked = 0;
    askRange = [&](const PageRangeQuestion& question) {
        ++asked;
        EXPECT_EQ(question.lastPage, 100);
        return std::optional<PageRange>(PageRange{1, 2});
    };
    IntakeContext c = context();
    ListingCrawl crawl(c);

    EXPECT_TRUE(crawl.runList("http://union.test/index.htm?q=%E5%A5%B3&toPage=4&perPageSize=40&sort=1"));

    EXPECT_EQ(asked, 1);
    EXPECT_EQ(pages.requests(),
              (std::vector<std::string>{"page " + query + "&toPage=1", "page http://union.test" + json + "2",
                                        "page http://union.test" + json + "1"}));
    EXPECT_EQ(list.rows(), (std::vector<ItemRow>{{"女装", "2.5", "http://item.test/item.htm?id=9", "9"}}));
    const std::vector<std::string> log = messages();
    EXPECT_EQ(log[1], "  正在准备列淘宝联盟宝贝！");
    EXPECT_EQ(log[2], "  共搜索到： 个商品");
    EXPECT_EQ(log[3], "  宝贝页码从第 1 页到第  100  页下载，总页码数是 100 页！");
}

} // namespace
} // namespace fenwright::itemlist
