#pragma once

#include "itemlist/item_row.h"

#include <string>
#include <vector>

namespace fenwright::itemlist {

// Rows compared as the list file keeps them: each field cleaned of "||" and trimmed of blanks, so a row read back
// from the file is the row that was written.
std::string rowKey(const ItemRow& row);

// The rows of `from` that `in` lacks, one for one (a multiset difference by rowKey, in `from`'s order).
std::vector<ItemRow> rowsMissingFrom(const std::vector<ItemRow>& from, const std::vector<ItemRow>& in);

// Removes from `rows` one row of the same key for each row of `taken`, the first ones from the top; rows of
// `taken` that `rows` lacks are passed over.
void removeRowsByKey(std::vector<ItemRow>& rows, const std::vector<ItemRow>& taken);

} // namespace fenwright::itemlist
