#pragma once

#include "collect/item_work.h"
#include "model/item_record.h"

#include <functional>
#include <string>

namespace fenwright::collect {

// The wizard's price rule applied to one price text.
using PriceRule = std::function<std::string(const std::string& price)>;

// `skuProps` from the SKU map of the page (mall or normal form), with stock and promotional prices from
// `dynamicText`: entries price:quantity::path; in reverse page order, pairs of negative ids removed. With the
// discount option a SKU of quantity 0 is left out and its promotional price is taken when there is one.
void buildSkuList(ItemWork& record, bool discountOption, const PriceRule& rule);

// A quantity text read as a number the way the page's numbers are: leading digits, anything else 0.
long long quantityValue(const std::string& text);

} // namespace fenwright::collect
