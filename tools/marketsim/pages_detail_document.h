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

// The page of a normal item (title element, data-catid, current_price, wholeSibUrl) or of a mall item
// (title data after the head, item%5f category, region, reservePrice, quantity, sellerId, the mall host name),
// GBK with charset="gbk".
std::string itemDocument(const PageRequest& request, const Item& item);

} // namespace marketsim
