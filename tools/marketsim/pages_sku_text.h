#pragma once

#include "marketsim/catalogue.h"

#include <string>

// The parts of an item page that show its SKUs and sales values, in a mall item's form or a normal item's.
namespace marketsim {

// The SKU map (price, stock and id per pid:vid path), the list of sales values shown on the page (pid:vid with
// the seller's text) and, for car parts, the cascade of fitting car models. One line each: the collector's
// patterns do not cross line breaks.
std::string saleDetails(const Item& item, bool mall);

} // namespace marketsim
