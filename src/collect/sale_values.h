#pragma once

#include "collect/category_lookup.h"
#include "collect/item_work.h"
#include "model/item_record.h"

#include <string>
#include <string_view>

namespace fenwright::collect {

// Every sales value the page shows goes to `salePidVids`; one shown under another text than the category's
// goes to `propAlias`, one the category does not list to `input_custom_cpv`. With `cutLongAliases` an alias
// over 16 bytes keeps its first 8 characters (counted full-width).
void readSaleValues(ItemWork& record, const CategoryLookup& lookup, bool cutLongAliases);

// The first 16 bytes of the text written in full-width characters, back in half-width.
std::string cutAliasTo16Bytes(std::string_view text);

} // namespace fenwright::collect
