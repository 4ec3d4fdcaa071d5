#pragma once

#include "itemlist/item_row.h"

#include <string>
#include <string_view>
#include <vector>

namespace fenwright::itemlist {

// The part of a listing page that holds its items: before the first "到第" (the pager's jump box), from
// the first "排序" (the sort bar) on.
std::string listingPart(std::string_view pageText);

// The rows of one listing page, by the first link variant that finds an item: the two shop page forms,
// a result inside a script string, an affiliate search answer. `itemHost` is `host.item`.
std::vector<ItemRow> listingRows(std::string_view listingText, std::string_view itemHost);

} // namespace fenwright::itemlist
