#pragma once

#include "marketsim/catalogue.h"

#include <cstdint>
#include <string>

// An item's page document in the shapes the collector reads, for the item relay, the gateway and item pages.
namespace marketsim {

struct PageRequest;

// The region an item ships from ("浙江杭州", "黑龙江哈尔滨", ...), GBK.
std::string itemRegion(const Item& item);
// The CCC certificate code of items that carry one (every third item), else empty.
std::string itemCccCode(const Item& item);
// The discounted price the dynamic and mobile services show: 90 percent, in cents.
std::int64_t promotionCents(std::int64_t cents);

// The parts of an item page the collector reads, for a page body: a normal item's data-catid, current_price,
// wholeSibUrl and title data; a mall item's mall host name, item%5f category, sellerId, region, reservePrice,
// quantity and title data; the CCC code where the item has one; the SKUs and sales values (pages_sku_text.h).
std::string collectorDetails(const PageRequest& request, const Item& item);

// The page of a normal item (title element, data-catid, current_price, wholeSibUrl) or of a mall item
// (title data after the head, item%5f category, region, reservePrice, quantity, sellerId, the mall host name),
// GBK with charset="gbk".
std::string itemDocument(const PageRequest& request, const Item& item);

} // namespace marketsim
