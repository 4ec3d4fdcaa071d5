/*
 * Builds the parts of an item page that the collector reads. The mall or normal block is chosen by
 * the shop's isMall flag, then the sales text and the media text are added. Region, CCC code and
 * promotional price come only from the item's id or price, so repeated requests give the same
 * values. Addresses on other hosts are made scheme-relative with urlOf(...).substr(5). When the
 * item's shop is not in the catalogue, both public builders return an empty string.
 */
#include "marketsim/pages_detail_document.h"

#include "marketsim/pages_description_text.h"
#include "marketsim/pages_detail_text.h"
#include "marketsim/pages_sku_text.h"
#include "marketsim/roles.h"
#include "marketsim/router.h"

namespace marketsim {
namespace {

// There are five regions; itemRegion picks one by id mod 5.
const char* const kRegions[] = {"浙江杭州", "黑龙江哈尔滨", "内蒙古包头", "上海", "广东深圳"};

// Only the characters & " < > are replaced, so single quotes pass through unchanged.
std::string htmlEscaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string cccBlock(const Item& item) {
    const std::string code = itemCccCode(item);
    // Only items with a code, those whose id is divisible by 3, get this list entry.
    if (code.empty()) {
        return {};
    }
    return "<li>CCC证书编号:<a href=\"//search.sim.test/s?wd=" + code + "&ac=1\">" + code + "</a></li>\n";
}

// The title data that sits after a long head, where it is searched when the title element gives nothing.
std::string titleData(const Item& item) {
    // The filler comes to 5207 characters ("<!--", 5200 dashes, "-->") before the script. The
    // title is HTML-escaped even inside a JSON string, so a quote becomes &quot; rather than
    // ending the string.
    return "<!--" + std::string(5200, '-') + "-->\n<script>var itemData = {\"title\":\"" + htmlEscaped(item.title) +
           "\"};</script>\n";
}

std::string normalDetails(const PageRequest& request, const Item& item, const Shop& shop) {
    const std::string id = std::to_string(item.id);
    // current_price carries the list price, not the promotional one. wholeSibUrl combines the
    // detailSkip host, the path registered in pages_detail.cpp and the itemId and sellerId
    // parameters.
    return "<div id=\"J_Title\" data-catid=\"" + std::to_string(item.categoryId) +
           "\"></div>\n<input type=\"hidden\" name=\"current_price\" value= \"" + centsText(item.priceCents) +
           "\"/>\n" + cccBlock(item) + "<script>\ng_detail = {\n  wholeSibUrl      : '" +
           request.urlOf(hostOfRole("detailSkip")).substr(5) +
           "/service/getData/1/p1/item/detail/sib.htm?itemId=" + id + "&sellerId=" + std::to_string(shop.sellerId) +
           "&modules=dynStock,qrcode,viewer,price,contract,duty,xmpPromotion,delivery,activity,fqg,zjys,"
           "couponActivity,soldQuantity'\n};\n</script>\n" +
           titleData(item);
}

std::string mallDetails(const PageRequest& request, const Item& item, const Shop& shop) {
    const std::string id = std::to_string(item.id);
    // The category link writes "item_" as "item%5f". The region goes into the hidden input as raw
    // GBK, unlike the %u-escaped sendCity in the dynamic data. skuList is always empty here.
    return "<link rel=\"canonical\" href=\"" + request.urlOf(hostOfRole("mallItem")).substr(5) + "/item.htm?id=" + id +
           "\"/>\n" + titleData(item) + "<a href=\"//list.sim.test/search?cat=item%5f" +
           std::to_string(item.categoryId) +
           "&from=detail\">类目</a>\n<a href=\"//rate.sim.test/rate.htm?sellerId=" + std::to_string(shop.sellerId) +
           "&from=detail\">评价</a>\n<input type=\"hidden\" name=\"region\" value=\"" + itemRegion(item) + "\"/>\n" +
           cccBlock(item) + "<script>TShop.Setup({\"itemDO\":{\"reservePrice\":\"" + centsText(item.priceCents) +
           "\"},\"valItemInfo\":{\"quantity\":" + std::to_string(item.stock) + ",\"skuList\":[]}});</script>\n";
}

} // namespace

std::string itemRegion(const Item& item) {
    // The divisor is 5, the number of regions. Id 7 gives 7 % 5 = 2, the third entry, "内蒙古包头".
    return kRegions[item.id % (sizeof kRegions / sizeof kRegions[0])];
}

std::string itemCccCode(const Item& item) {
    // For id 123456789012, which is divisible by 3, the code is "2019" followed by 123456789012 %
    // 1000000000 = 456789012, giving "2019456789012".
    return item.id % 3 == 0 ? "2019" + std::to_string(item.id % 1000000000) : std::string();
}

std::int64_t promotionCents(std::int64_t cents) {
    // Adding 5 before dividing by 10 rounds halves up for non-negative cents: 1005 gives (9045 +
    // 5) / 10 = 905, and 1999 gives 17996 / 10 = 1799.
    return (cents * 9 + 5) / 10;
}

std::string collectorDetails(const PageRequest& request, const Item& item) {
    const Shop* shop = request.catalogue.shop(item.shopIndex);
    if (shop == nullptr) {
        return {};
    }
    // The order of the parts is fixed: the page-kind block, then the sales text, then the subtitle
    // and thumbnails.
    return (shop->isMall ? mallDetails(request, item, *shop) : normalDetails(request, item, *shop)) +
           saleDetails(item, shop->isMall, imageBaseOf(request)) + itemMediaDetails(request, item, shop->isMall);
}

std::string itemDocument(const PageRequest& request, const Item& item) {
    const Shop* shop = request.catalogue.shop(item.shopIndex);
    if (shop == nullptr) {
        return {};
    }
    // The title suffix follows the shop kind, the same way itemPage chooses it from the host role.
    const std::string title = htmlEscaped(item.title) + (shop->isMall ? "-tmall.com天猫" : "-淘宝网");
    return "<!DOCTYPE html><html><head><meta charset=\"gbk\"><title>" + title + "</title></head>\n<body>\n" +
           collectorDetails(request, item) + "</body></html>\n";
}

} // namespace marketsim
