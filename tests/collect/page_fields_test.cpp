/*
 * Table-driven tests for the page-field readers. They cover decoding page bytes into text, pulling
 * the title, category id and certification query, and splitting a region into province and city.
 * They also read each item kind's location, price and stock markers, and settle the final price
 * from the discount option and the price rule. Each row's name is streamed into its failure
 * message, so a failing row names itself.
 */
#include "collect/item_price.h"
#include "collect/item_work.h"
#include "collect/page_fields.h"
#include "text/encoding.h"

#include <gtest/gtest.h>

namespace fenwright::collect {
namespace {

// A u8 literal is a char8_t array since C++20 and no longer converts to std::string, so its bytes
// are reinterpreted as char.
std::string utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// Only the first row has a zero byte, and it comes back as a single space. In every row the
// expected text equals the input apart from that byte, whether the page declares gbk in either
// letter case, quoted or not, or utf-8.
TEST(PageText, ZeroBytesBecomeBlanksAndUndeclaredPagesAreUtf8) {
    const struct {
        const char* name;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"declared gbk kept", std::string("<meta charset=\"gbk\">") + '\0' + "宝贝", "<meta charset=\"gbk\"> 宝贝"},
        {"upper-case GBK kept", "charset=GBK 宝贝", "charset=GBK 宝贝"},
        {"utf-8 converted", utf8(u8"<meta charset=\"utf-8\">宝贝"), "<meta charset=\"utf-8\">宝贝"},
        {"lower-case gbk without quote is gbk too", "charset=gbk 宝贝", "charset=gbk 宝贝"},
        {"quoted upper-case GBK is gbk", "charset=\"GBK\" 宝贝", "charset=\"GBK\" 宝贝"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pageTextFromBytes(c.bytes), c.expected) << c.name;
    }
}

// The first row shows entities decoded once, in table order: "&amp;lt;" becomes "&lt;" and then
// "<". The site suffix after the hyphen is dropped. When the "title" data form is found past the
// skipped head it wins over the title element, as the third row expects "夏装·T恤" rather than "x".
TEST(Title, BothFormsAndTheEntityTableInOrder) {
    // The 16-byte title element plus 5000 spaces puts the data form past byte 4999. The same
    // marker at byte 0 sits inside the head that is skipped.
    const std::string padding(5000, ' ');
    const struct {
        const char* name;
        std::string page;
        std::string expected;
    } cases[] = {
        {"title element", "<title>新款&amp;lt;连衣裙&quot;-淘宝网</title>", "新款<连衣裙\""},
        {"raw quote and comma kept as they are", "<title>A \"B\" C, D-淘宝网</title>", "A \"B\" C, D"},
        {"data form after byte 4999", "<title>x</title>" + padding + "\"title\":\"夏装&middot;T恤\"", "夏装·T恤"},
        {"data form inside the skipped head is ignored", "\"title\":\"head\"" + padding, ""},
        {"no markers", "<html></html>", ""},
        {"signs", "<title>&deg;&Omega;&plusmn;&ldquo;&rdquo;&lsquo;&rsquo;&mdash;&apos;&gt;-淘宝网</title>",
         "°Ω±“”‘’—'>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(extractTitle(c.page), c.expected) << c.name;
    }
}

// The category id comes either from an "item%5f" marker or from data-catid. The certification
// number between "?wd=" and "&" is wrapped into a URL-encoded JSON object keyed
// var_org_auth_tri_c_code, but only when the certificate-number label comes first.
TEST(CategoryAndCertification, MarkersAndTheEmptyCase) {
    EXPECT_EQ(extractCid("a item%5f50012345&b"), "50012345");
    EXPECT_EQ(extractCid("<div data-catid=\"162104\">"), "162104");
    EXPECT_EQ(extractQualification("CCC证书编号:<a href=\"x?wd=2019011606171936&ac=1\">"),
              "%7B%20%22var_org_auth_tri_c_code%22%20%3A%20%222019011606171936%22%20%7D");
    EXPECT_EQ(extractQualification("?wd=1&ac=2 without the label"), "");
}

// The province is normally the first two characters; 黑龙江 and 内蒙古 take three. A bare 上海 fills both
// fields, and an empty region gives two empty fields. The cut counts characters, not bytes, so
// "ab" still makes a two-character province.
TEST(Region, ProvinceAndCityCutByCharacters) {
    const struct {
        const char* region;
        const char* state;
        const char* city;
    } cases[] = {
        {"浙江杭州", "浙江", "杭州"},
        {"黑龙江哈尔滨", "黑龙江", "哈尔滨"},
        {"内蒙古包头", "内蒙古", "包头"},
        {"上海", "上海", "上海"},
        {"", "", ""},
        {"ab杭州", "ab", "杭州"},
    };
    for (const auto& c : cases) {
        const Region r = splitRegion(c.region);
        EXPECT_EQ(r.state, c.state) << c.region;
        EXPECT_EQ(r.city, c.city) << c.region;
    }
    // After a two-character province, a 60-byte city is capped at 50 bytes.
    EXPECT_EQ(splitRegion("浙江" + std::string(60, 'x')).city.size(), 50u);
}

TEST(Basics, MallAndOtherItemsReadTheirOwnMarkers) {
    ItemWork mall;
    // Mall pages give the region in an input element, and price and stock as reservePrice and
    // quantity in the page text.
    mall.pageText = "<input name=\"region\" value=\"广东深圳\">\"reservePrice\":\"199.00\",\"quantity\":88,";
    readMallBasics(mall);
    EXPECT_EQ(mall.location_state, "广东");
    EXPECT_EQ(mall.location_city, "深圳");
    EXPECT_EQ(mall.price, "199.00");
    EXPECT_EQ(mall.num, "88");

    ItemWork other;
    other.pageText = "<input id=\"J_Price\" name=\"current_price\" value= \"35.50\"/>";
    // Other items read the price from the J_Price input (a space after "value=" is tolerated) and
    // location and stock from the dynamic text. The %u escapes in sendCity decode to the expected
    // province and city. The 36 spaces check that the quoted stock value is still found that far
    // from its key.
    other.dynamicText = "{\"sendCity\":\"%u6D59%u6C5F%u6E29%u5DDE\",\"stock\":" + std::string(36, ' ') + "\"12\"}";
    readOtherBasics(other);
    EXPECT_EQ(other.location_state, "浙江");
    EXPECT_EQ(other.location_city, "温州");
    EXPECT_EQ(other.price, "35.50");
    EXPECT_EQ(other.num, "12");

    // With no page text at all, location and stock come from the location:'…' and sellableQuantity
    // markers in the dynamic text.
    ItemWork fallback;
    fallback.dynamicText = "location:'江苏苏州',\"sellableQuantity\":7,";
    readOtherBasics(fallback);
    EXPECT_EQ(fallback.location_state, "江苏");
    EXPECT_EQ(fallback.num, "7");
}

// The rule multiplies by 2 and every record starts at page price 100. Without the discount the
// page price is ruled (100 → 200). With it, the low end of a mobile range (10.00 → 20) or a single
// mobile price (15.00 → 30) is ruled. A first SKU price of 88 is taken as it is, since SKU prices
// are ruled when the list is built. With no mobile price the ruled page price stays.
TEST(ItemPrice, DiscountOptionAndRuleForBothKinds) {
    package::WizardOptions rule;
    rule.priceRuleOn = true;
    rule.priceOperator = "乘";
    rule.priceAmount = 2;
    // The mobile detail text carries its price with backslash-escaped quotes, and the reader must
    // match that form.
    const std::string range = "{\\\"price\\\":\\\"10.00-20.00\\\"}";
    const std::string single = "{\\\"price\\\":\\\"15.00\\\"}";
    const struct {
        const char* name;
        bool isMall;
        bool discount;
        std::string mobile;
        std::string skuProps;
        const char* expected;
    } cases[] = {
        {"mall, no discount: page price ruled", true, false, range, "", "200"},
        {"mall, discount: low end ruled", true, true, range, "", "20"},
        {"mall, discount, no mobile price keeps the page price", true, true, "", "", "200"},
        {"other, discount, range low end ruled", false, true, range, "", "20"},
        {"other, discount, first sku price as ruled", false, true, single, "88:1::1:2;", "88"},
        {"other, discount, no sku: mobile price ruled", false, true, single, "", "30"},
        {"other, discount, nothing mobile keeps the page price", false, true, "", "", "200"},
    };
    for (const auto& c : cases) {
        ItemWork r;
        r.isMall = c.isMall;
        r.price = "100";
        r.mobileDetailText = c.mobile;
        r.skuProps = c.skuProps;
        settlePrice(r, c.discount, rule);
        EXPECT_EQ(r.price, c.expected) << c.name;
    }
}

// priceAmount is left at its default, and the single DivisionByZero note shows that default is
// zero. The note goes to the callback once, and the price text is left untouched rather than
// reformatted.
TEST(ItemPrice, DivisionByZeroIsNotedAndKeepsThePrice) {
    package::WizardOptions rule;
    rule.priceRuleOn = true;
    rule.priceOperator = "除";
    ItemWork r;
    r.price = "10.50";
    int notes = 0;
    settlePrice(r, false, rule, [&](package::PriceRuleNote note) {
        EXPECT_EQ(note, package::PriceRuleNote::DivisionByZero);
        ++notes;
    });
    EXPECT_EQ(r.price, "10.50");
    EXPECT_EQ(notes, 1);
}

} // namespace
} // namespace fenwright::collect
