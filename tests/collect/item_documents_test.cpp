/*
 * Checks how the extra requests for an item are built from its ItemWork and the configured hosts:
 * the dynamic-data request's address and exact headers, when that request is wanted, and the
 * mobile-detail address.
 */
#include "collect/item_documents.h"
#include "collect/item_work.h"

#include <gtest/gtest.h>

namespace fenwright::collect {
namespace {

// Test hosts for the item, detail-skip and mobile-detail services; nothing is fetched, only
// addresses are built.
app::Hosts simHosts() {
    app::Hosts hosts;
    hosts.item = "http://item.sim.test";
    hosts.detailSkip = "http://detailskip.sim.test";
    hosts.mobileDetail = "https://m.sim.test";
    return hosts;
}

// Mall items build the address from the detail-skip host, the item ID, the sellerId taken from the
// page text and a fixed module list. Other items reuse an address found in the page, with https
// added to its scheme-relative form, or get an empty address.
TEST(DynamicData, AddressOfMallAndOtherItems) {
    const std::string modules = "&modules=dynStock,qrcode,viewer,price,contract,duty,xmpPromotion,delivery,"
                                "sellerDetail,activity,fqg,zjys,coupon,couponActivity,soldQuantity";
    const struct {
        const char* name;
        bool isMall;
        std::string page;
        std::string expected;
    } cases[] = {
        {"mall item with its seller", true, "a?sellerId=2200&b",
         "https://detailskip.sim.test/service/getData/1/p1/item/detail/sib.htm?itemId=520&sellerId=2200" + modules},
        {"other item from wholeSibUrl", false, "wholeSibUrl      : '//sib.sim.test/item/sib.htm?id=520',",
         "https://sib.sim.test/item/sib.htm?id=520"},
        {"other item from a detailskip address", false, "u = '//detailskip.sim.test/item/sib.htm?id=520&a=1';",
         "https://detailskip.sim.test/item/sib.htm?id=520&a=1"},
        {"other item without an address", false, "<html></html>", ""},
    };
    for (const auto& c : cases) {
        ItemWork record;
        record.itemId = "520";
        record.isMall = c.isMall;
        record.pageText = c.page;
        EXPECT_EQ(dynamicDataRequest(record, simHosts()).url, c.expected) << c.name;
    }
}

// The Host header comes from the detail-skip host and the Referer from the item host plus the ID;
// the block ends without a trailing CRLF.
TEST(DynamicData, ExactHeaderBlockWithoutAFinalLineBreak) {
    ItemWork record;
    record.itemId = "520";
    EXPECT_EQ(dynamicDataRequest(record, simHosts()).headers,
              "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
              "Referer: https://item.sim.test/item.htm?id=520\r\n"
              "User-Agent: Mozilla/4.0\r\n"
              "Host: detailskip.sim.test\r\n"
              "Pragma: no-cache");
}

TEST(DynamicData, AskedForMallItemsOnlyWithTheDiscountOption) {
    const struct {
        bool isMall;
        bool discount;
        bool wanted;
    } cases[] = {{true, false, false}, {true, true, true}, {false, false, true}, {false, true, true}};
    for (const auto& c : cases) {
        ItemWork record;
        record.isMall = c.isMall;
        EXPECT_EQ(wantsDynamicData(record, c.discount), c.wanted) << c.isMall << c.discount;
    }
}

TEST(MobileDetail, PlainSchemeAddress) {
    ItemWork record;
    record.itemId = "520";
    // The mobile host is https, but the request uses http; with no mobile host configured the
    // address is empty.
    EXPECT_EQ(mobileDetailRequest(record, simHosts()).url, "http://m.sim.test/cache/wdetail/5.0/?id=520");
    EXPECT_EQ(mobileDetailRequest(record, app::Hosts{}).url, "") << "no mobile host, no request";
}

} // namespace
} // namespace fenwright::collect
