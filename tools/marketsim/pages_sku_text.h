#pragma once

#include "marketsim/catalogue.h"

#include <string>
#include <vector>

// The parts of an item page that show its SKUs and sales values, in a mall item's form or a normal item's.
namespace marketsim {

struct ShownValue {
    std::string pidVid; // "1627207:28326"
    std::string text;   // "红色"
};

// Each sales value once, in the order the SKUs show them; negative (seller-made) ids are not listed.
std::vector<ShownValue> shownValues(const Item& item);
// The values the page shows with a picture (the colours), in page order.
std::vector<ShownValue> pictureValues(const Item& item);

// The SKU map (price, stock and id per pid:vid path), a list per sales property of the values shown on the page
// (pid:vid with the seller's text; a colour with its picture on the image host `imageBase`) and, for car parts,
// the cascade of fitting car models. One line each: the collector's patterns do not cross line breaks.
std::string saleDetails(const Item& item, bool mall, const std::string& imageBase);

} // namespace marketsim
