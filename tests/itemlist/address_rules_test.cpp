/*
 * Table tests for the list address rules: shopHostOf, which reads the host of a pasted shop
 * address; classifyListAddress, which picks a list type and key; and the affiliate helpers, where
 * affiliateQuery cleans a pasted search address and affiliatePageAddress turns it into the address
 * of one result page. Each case carries a name that is streamed into its failure message, so a
 * failing row names itself.
 */
#include "fake_page_source.h"
#include "itemlist/affiliate_query.h"
#include "itemlist/list_address.h"

#include <gtest/gtest.h>

namespace fenwright::itemlist {
namespace {

// One pasted address and the host shopHostOf must give for it, empty where it gives none.
struct HostCase {
    const char* name;
    std::string address;
    std::string expected;
};

TEST(ListAddress, ShopHostOfPastedAddresses) {
    const HostCase cases[] = {
        {"https with path", "https://shop1.taobao.com/index.htm", "shop1.taobao.com"},
        {"http with port", "http://shop2.sim.test:8080/search.htm?x=1", "shop2.sim.test:8080"},
        {"no path", "https://shop3.taobao.com", "shop3.taobao.com"},
        {"query without path", "https://shop4.taobao.com?spm=1", "shop4.taobao.com"},
        {"no scheme", "shop5.taobao.com/", ""},
        {"blank", "  ", ""},
    };
    // The expected hosts keep a port and stop at the first path or query; an address without a
    // scheme, or a blank one, gives an empty host.
    for (const HostCase& c : cases) {
        EXPECT_EQ(shopHostOf(c.address), c.expected) << c.name;
    }
}

struct ListCase {
    const char* name;
    std::string address;
    ListType type;
    std::string key;
};

TEST(ListAddress, ClassificationTestsInOrder) {
    const std::string base = "https://s.test/s.test/";
    const ListCase cases[] = {
        {"scid", "https://s.test/search.htm?a=1&scid=77&b=2", ListType::CategoryByScid, "77"},
        {"scid at the end", "https://s.test/search.htm?a=1&scid=77", ListType::CategoryByScid, ""},
        {"catId", "https://s.test/search.htm?x=1&catId=88&y", ListType::CategoryByCatId, "88"},
        {"category page", "https://s.test/category-123-456.htm", ListType::CategoryByCatId, "123"},
        {"category without dash", "https://s.test/category-99.htm?x", ListType::CategoryByCatId, "99"},
        {"search type", "https://s.test/search.htm?searcy_type=item&s=1", ListType::SearchAddress,
         base + "search.htm?searcy_type=item&s=1"},
        {"affiliate", "http://union.test:99/index.htm?q=abc&x=1", ListType::Affiliate,
         "http://union.test:99/index.htm?q=abc&x=1"},
        {"category and scid", "https://s.test/category-5.htm?a=1&scid=6&b", ListType::SearchAddress,
         base + "category-5.htm?a=1&scid=6&b"},
        {"pv with #bd", "https://s.test/search.htm?a=1&pv=2#bd", ListType::SearchAddress, base + "search.htm?a=1&pv=2"},
        {"nothing known", "https://s.test/index.htm", ListType::None, ""},
    };
    // The cases show the order of the tests: a category page that also has scid is taken as a
    // search address, a scid with nothing after it gives CategoryByScid with an empty key, and
    // "#bd" is cut from a search key.
    for (const ListCase& c : cases) {
        // The shop host and the affiliate host, with its port, are given to the classifier, which
        // matches the pasted address against them.
        const ListAddress result = classifyListAddress(c.address, "s.test", "union.test:99");
        EXPECT_EQ(result.type, c.type) << c.name;
        EXPECT_EQ(result.key, c.key) << c.name;
    }
    // Without an affiliate host an unknown address is still None.
    EXPECT_EQ(classifyListAddress("https://s.test/index.htm", "s.test", "").type, ListType::None);
}

TEST(AffiliateQuery, UrlEncodeUtf8) {
    // Chinese text becomes its UTF-8 bytes in escapes, a space becomes %20 and an underscore %5F,
    // while comma, dash, dot and slash stay as they are.
    EXPECT_EQ(urlEncodeUtf8("女装 a,b-c./d_"), "%E5%A5%B3%E8%A3%85%20a,b-c./d%5F");
    // Every escape has two hex digits, so a control byte cannot swallow the next character.
    EXPECT_EQ(urlEncodeUtf8("\n1"), "%0A1");
    EXPECT_EQ(urlEncodeUtf8(""), "");
}

TEST(AffiliateQuery, PageSizeAndPageAreStrippedAndWordsEncoded) {
    // The surrounding spaces are trimmed, toPage and perPageSize are removed wherever they stand,
    // and the words of q are encoded.
    const std::string pasted = " http://u.test/index.htm?q=女装&toPage=3&perPageSize=40&sort=1 ";
    const std::string query = affiliateQuery(pasted);
    EXPECT_EQ(query, "http://u.test/index.htm?q=%E5%A5%B3%E8%A3%85&sort=1");
    // The page address replaces the path with /items/search.json, keeps the cleaned query, and
    // appends perPageSize=40 and the page number.
    EXPECT_EQ(affiliatePageAddress("http://u.test", query, 7),
              "http://u.test/items/search.json?q=%E5%A5%B3%E8%A3%85&sort=1&perPageSize=40&toPage=7");

    const std::string encoded = "http://u.test/index.htm?q=%E5%A5%B3&toPage=2&x=1";
    // Words already encoded are kept as they are, not encoded a second time.
    EXPECT_EQ(affiliateQuery(encoded), "http://u.test/index.htm?q=%E5%A5%B3&x=1");
    // With a path other than index.htm the expected address keeps none of the query, and the
    // paging follows search.json with '&'.
    EXPECT_EQ(affiliatePageAddress("http://u.test", "http://u.test/search?q=1", 2),
              "http://u.test/items/search.json&perPageSize=40&toPage=2");
}

TEST(AffiliateQuery, SearchWordsAreEncodedWhereverQStands) {
    const struct {
        const char* name;
        std::string pasted;
        std::string query;
    } cases[] = {
        {"typed, q last", "http://u.test/index.htm?q=茶杯", "http://u.test/index.htm?q=%E8%8C%B6%E6%9D%AF"},
        {"typed, q first", "http://u.test/index.htm?q=茶杯&sort=1",
         "http://u.test/index.htm?q=%E8%8C%B6%E6%9D%AF&sort=1"},
        {"typed, q last after others", "http://u.test/index.htm?sort=1&Q=茶杯",
         "http://u.test/index.htm?sort=1&Q=%E8%8C%B6%E6%9D%AF"},
        {"encoded, q last", "http://u.test/index.htm?q=%E8%8C%B6%E6%9D%AF",
         "http://u.test/index.htm?q=%E8%8C%B6%E6%9D%AF"},
        {"no words", "http://u.test/index.htm?q=", "http://u.test/index.htm?q="},
    };
    // q is found in any place and in either case ("Q="), and an empty q is left as it is.
    for (const auto& c : cases) {
        EXPECT_EQ(affiliateQuery(c.pasted), c.query) << c.name;
    }
    // Typed words go through both steps: encoded by affiliateQuery, then carried into the result
    // page address.
    EXPECT_EQ(affiliatePageAddress("http://u.test", affiliateQuery("http://u.test/index.htm?q=茶杯"), 1),
              "http://u.test/items/search.json?q=%E8%8C%B6%E6%9D%AF&perPageSize=40&toPage=1");
}

} // namespace
} // namespace fenwright::itemlist
