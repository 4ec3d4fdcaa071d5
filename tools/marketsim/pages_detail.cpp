/*
 * Answers the dynamic-data service that a normal item page's wholeSibUrl points at, and the mobile
 * wdetail document. Both read the id in the same checked way and answer 404 when the item is
 * missing. Both show prices through promotionCents, so every price appears at 90 percent of its
 * catalogue value. The dynamic data is GBK with the sending city escaped as %uXXXX. The mobile
 * document is built in GBK and converted to UTF-8 as a whole.
 */
#include "marketsim/catalogue.h"
#include "marketsim/pages.h"
#include "marketsim/pages_detail_document.h"
#include "marketsim/pages_detail_text.h"
#include "marketsim/router.h"

#include <algorithm>

// The dynamic item data (stock, sending city, promotional prices) and the mobile detail document.
namespace marketsim {
namespace {

std::optional<Item> requestedItem(const PageRequest& request, const char* parameter) {
    const std::string id = request.param(parameter);
    // These are the same checks itemOfId makes: digits only and at most 19 of them, so std::stoull
    // cannot overflow.
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos || id.size() > 19) {
        return std::nullopt;
    }
    return request.catalogue.item(std::stoull(id));
}

CannedResponse dynamicData(const PageRequest& request) {
    const std::optional<Item> item = requestedItem(request, "itemId");
    if (!item) {
        return notFoundPage();
    }
    std::string skuPrices;
    for (const Sku& sku : item->skus) {
        // Each SKU becomes a promoData entry keyed ";KEY;". For a SKU at 1000 cents, the entry
        // reads ";KEY;":{"price":"9.00","stock":N}.
        skuPrices += std::string(skuPrices.empty() ? "" : ",") + "\";" + sku.propertiesKey + ";\":{\"price\":\"" +
                     centsText(promotionCents(sku.priceCents)) + "\",\"stock\":" + std::to_string(sku.stock) + "}";
    }
    CannedResponse response;
    response.headers = {{"Content-Type", "application/json;charset=GBK"}};
    // The stock appears twice: as a quoted string, with spaces before it, under "stock", and as a
    // bare number under sellableQuantity.
    response.body = "{\"code\":{\"code\":0},\"data\":{\"dynStock\":{\"stock\":        \"" +
                    std::to_string(item->stock) + "\",\"sellableQuantity\":" + std::to_string(item->stock) +
                    ",\"holdQuantity\":0},\"deliveryDO\":{\"sendCity\":\"" + gbkToJsEscape(itemRegion(*item)) +
                    "\"},\"promotion\":{\"promoData\":{" + skuPrices + "}}}}";
    return response;
}

CannedResponse mobileDetail(const PageRequest& request) {
    const std::optional<Item> item = requestedItem(request, "id");
    if (!item) {
        return notFoundPage();
    }
    // The range starts at the item's own promotional price and widens over its SKUs, so an item
    // without SKUs shows a single price. An item at 1000 cents with SKUs at 800 and 1200 gives 720
    // to 1080, shown as "7.20-10.80".
    std::int64_t low = promotionCents(item->priceCents);
    std::int64_t high = low;
    for (const Sku& sku : item->skus) {
        low = std::min(low, promotionCents(sku.priceCents));
        high = std::max(high, promotionCents(sku.priceCents));
    }
    const std::string price = low == high ? centsText(low) : centsText(low) + "-" + centsText(high);
    std::string props;
    for (const auto& [name, value] : item->properties) {
        props += std::string(props.empty() ? "" : ",") + "{\"name\":\"" + name + "\",\"value\":\"" + value + "\"}";
    }
    // The esi value is a JSON string that holds escaped JSON of its own:
    // {\"price\":\"7.20-10.80\"}.
    const std::string gbk = "{\"api\":\"wdetail\",\"v\":\"5.0\",\"ret\":[\"SUCCESS::调用成功\"],\"data\":{"
                            "\"itemInfoModel\":{\"itemId\":\"" +
                            std::to_string(item->id) + "\",\"title\":\"" + item->title + "\"},\"props\":[" + props +
                            "],\"descInfo\":{\"showFullDetailDesc\":\"true\"},\"apiStack\":[{\"name\":\"esi\","
                            "\"value\":\"{\\\"price\\\":\\\"" +
                            price + "\\\"}\"}]}}";
    CannedResponse response;
    response.headers = {{"Content-Type", "application/json;charset=UTF-8"}};
    response.body = gbkToUtf8(gbk);
    return response;
}

} // namespace

void registerDetailPages(Router& router) {
    // The wholeSibUrl that normalDetails writes uses this path on the detailSkip host, with the
    // itemId parameter that dynamicData reads.
    router.add("detailSkip", "/service/getData/1/p1/item/detail/sib.htm", dynamicData);
    router.add("mobileDetail", "/cache/wdetail/5.0/", mobileDetail);
}

} // namespace marketsim
