/*
 * Table tests for page text rules. pageCount reads the total from a pager, pageText turns a
 * response body into text according to its charset declaration, and listingPageText follows an
 * asynchronous search link. itemIdOf and itemTitleOf pull an item's id and title out of its page.
 */
#include "fake_page_source.h"
#include "itemlist/item_page.h"
#include "itemlist/page_count.h"
#include "itemlist/page_text.h"

#include <gtest/gtest.h>

namespace fenwright::itemlist {
namespace {

using testing::utf8;

struct CountCase {
    const char* name;
    std::string page;
    int expected;
};

// The page-info and ui-page-s-len markers are found in any letter case, whether quoted, bare or
// escaped inside a script string, and the number after "/" is the count. page-info wins when both
// are present, even though it comes later in the page. A value that is not a positive number gives
// 0, and an overlong one is capped at 1000000.
TEST(PageCount, PagerFormsAndOddPagers) {
    const CountCase cases[] = {
        {"page-info quoted", "<span class=\"page-info\">1/35</span>", 35},
        {"page-info bare", "<span class=page-info>2/20</span>", 20},
        {"page-info in a script string", "<span class=\\\"page-info\\\">1/50</span>", 50},
        {"ui-page quoted", "<b class=\"ui-page-s-len\">1/7</b>", 7},
        {"ui-page bare", "<b class=ui-page-s-len>1/8</b>", 8},
        {"ui-page in a script string", "<b class=\\\"ui-page-s-len\\\">1/9</b>", 9},
        {"markers in another letter case", "<SPAN CLASS=\"PAGE-INFO\">1/3</SPAN>", 3},
        {"the first form present wins", "<b class=ui-page-s-len>1/8</b><span class=page-info>1/4</span>", 4},
        {"no pager", "<html>nothing</html>", 0},
        {"zero pages", "<span class=page-info>1/0</span>", 0},
        {"not a number", "<span class=page-info>1/abc</span>", 0},
        {"no slash", "<span class=page-info>35</span>", 0},
        {"negative", "<span class=page-info>1/-5</span>", 0},
        {"huge", "<span class=page-info>1/99999999999999999999</span>", 1000000},
    };
    for (const CountCase& c : cases) {
        EXPECT_EQ(pageCount(c.page), c.expected) << c.name;
    }
}

struct TextCase {
    const char* name;
    std::string body;
    std::string expected;
};

// A charset=gbk declaration in any letter case, quoted or bare, selects GBK decoding, and without
// one the body is read as UTF-8. NUL bytes become blanks.
TEST(PageText, CharsetDeclarationDecidesTheConversion) {
    const std::string utf8Title = utf8(u8"<title>连衣裙</title>");
    const TextCase cases[] = {
        {"GBK declared", "<meta charset=GBK><title>连衣裙</title>", "<meta charset=GBK><title>连衣裙</title>"},
        {"gbk quoted", "<meta charset=\"gbk\"><title>连衣裙</title>", "<meta charset=\"gbk\"><title>连衣裙</title>"},
        // decoding these GBK bytes as UTF-8 would garble the title
        {"gbk in lower case without a quote", "<meta charset=gbk><title>连衣裙</title>",
         "<meta charset=gbk><title>连衣裙</title>"},
        {"UTF-8 without declaration", utf8Title, "<title>连衣裙</title>"},
        {"zero bytes become blanks", std::string("a\0b", 3) + utf8Title, "a b<title>连衣裙</title>"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(pageText(c.body), c.expected) << c.name;
    }
}

// The data-url is made absolute with https plus the given host and port, and "&amp;" becomes "&".
// The fetched answer replaces the whole page text, and only that one request is made.
TEST(PageText, AsynchronousSearchReplacesThePage) {
    testing::FakePageSource pages;
    pages.answer("https://shop.test:81/i/asynSearch.htm?mid=1&pageNum=2", "<b>result 结果</b>");
    const std::string body = "<meta charset=GBK><div data-url=\"/i/asynSearch.htm?mid=1&amp;pageNum=2\"></div>";

    EXPECT_EQ(listingPageText(body, "shop.test:81", pages), "<b>result 结果</b>");
    EXPECT_EQ(pages.requests(),
              (std::vector<std::string>{"page https://shop.test:81/i/asynSearch.htm?mid=1&pageNum=2"}));
}

// Id markers are tried in a fixed order and in any letter case, and a blank value falls through to
// the next occurrence. itemTitleOf accepts a blank before ">" and skips an empty first title.
TEST(ItemPage, IdMarkersInOrderAndTitleForms) {
    const TextCase cases[] = {
        {"double quotes", "g_config={itemId:\"111\",x}", "111"},
        {"single quotes only", "g_config={itemId:'222',x}", "222"},
        {"hidden input", "<input name=\"item_id\" value=\"333\"/>", "333"},
        {"J_itemId", "<input id=\"J_itemId\" value='444'/>", "444"},
        {"marker in other case", "ITEMID:\"555\",", "555"},
        {"blank first marker falls through", "itemId:\" \", itemId:'666',", "666"},
        {"none", "<html></html>", ""},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(itemIdOf(c.body), c.expected) << c.name;
    }
    EXPECT_EQ(itemTitleOf("<title>标题-淘宝网</title>"), "标题-淘宝网");
    EXPECT_EQ(itemTitleOf("<title >标题</title>"), "标题");
    EXPECT_EQ(itemTitleOf("<title></title><title >second</title>"), "second");
}

} // namespace
} // namespace fenwright::itemlist
