/*
 * Feeds listingRows fixed page snippets in each link form it recognises and compares the rows it
 * builds. Each row's address is kItemHost + "/item.htm?id=" + id. It also checks how ids are cut
 * and how listingPart trims a page down to its listing.
 */
#include "itemlist/listing_rows.h"

#include <gtest/gtest.h>

namespace fenwright::itemlist {
namespace {

const std::string kItemHost = "http://item.test";

ItemRow expectedRow(const std::string& title, const std::string& price, const std::string& id) {
    return ItemRow{title, price, kItemHost + "/item.htm?id=" + id, id};
}

struct VariantCase {
    const char* name;
    std::string page;
    std::vector<ItemRow> expected;
};

// Titles are trimmed of surrounding blanks and newlines, and a link with no price after it gets an
// empty price. Backslash-escaped quotes in a script string are read like plain quotes. Affiliate
// titles lose their span tags, and tkCommFee becomes the price.
TEST(ListingRows, EachLinkVariant) {
    const VariantCase cases[] = {
        {"item-name links with c-price",
         "<a class=\"item-name J_T\" href=\"//item.test/item.htm?id=101&rn=x\" target=\"_blank\">  连衣裙 A</a>\n"
         "<span class=\"c-price\">12.50 </span>\n"
         "<a class=\"item-name\" href=\"//item.test/item.htm?id=102\">\n  休闲鞋</a>\n",
         {expectedRow("连衣裙 A", "12.50", "101"), expectedRow("休闲鞋", "", "102")}},
        {"permalink links with strong prices",
         "<a target=\"_blank\" href=\"//item.test/item.htm?id=201\" class=\"permalink\" style=\"\">\n"
         "    茶杯\n  </a><strong>9.90 元</strong>",
         {expectedRow("茶杯", "9.90", "201")}},
        {"script string",
         "x='<img alt=\\\"四件套\\\" src=\\\"//img/a.jpg\\\"><a href=\\\"//item.test/item.htm?id=301&a=1\\\">"
         "<span class=\\\"c-price\\\">88.00</span>'",
         {expectedRow("四件套", "88.00", "301")}},
        {"affiliate answer",
         "{\"auctionId\":401,\"title\":\"<span class=H>女装</span>连衣裙\",\"tkCommFee\":2.5,\"x\":1},"
         "{\"auctionId\":402,\"title\":\"坚果\",\"y\":1}",
         {expectedRow("女装连衣裙", "2.5", "401"), expectedRow("坚果", "", "402")}},
        {"nothing", "<html>没有找到</html>", {}},
    };
    for (const VariantCase& c : cases) {
        EXPECT_EQ(listingRows(c.page, kItemHost), c.expected) << c.name;
    }
}

// A shop link's id stops at the first "&", so "123&abc" gives "123". The affiliate auctionId "5&6"
// is kept whole.
TEST(ListingRows, IdsAreCutAtTheFirstAmpersandExceptForTheAffiliate) {
    const std::string shop = "<a class=\"item-name\" href=\"//x/item.htm?id=123&abc\">T</a>";
    ASSERT_EQ(listingRows(shop, kItemHost).size(), 1u);
    EXPECT_EQ(listingRows(shop, kItemHost)[0].id, "123");

    const std::string affiliate = "\"auctionId\":5&6,\"title\":\"T\",";
    ASSERT_EQ(listingRows(affiliate, kItemHost).size(), 1u);
    EXPECT_EQ(listingRows(affiliate, kItemHost)[0].id, "5&6");
}

// The result starts at the first marker in the first case, with the marker kept, and ends just
// before the second marker. Text without markers comes back whole. When the end marker comes
// before the start marker, only the text before the end marker is kept.
TEST(ListingRows, ListingPartCutsThePagerAndTheHeader) {
    EXPECT_EQ(listingPart("head 排序 items 到第 pager 排序"), "排序 items ");
    EXPECT_EQ(listingPart("items only"), "items only");
    EXPECT_EQ(listingPart("top 到第 排序 below"), "top ");
}

} // namespace
} // namespace fenwright::itemlist
