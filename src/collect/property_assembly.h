#pragma once

#include "collect/category_lookup.h"
#include "collect/item_work.h"
#include "model/item_record.h"

namespace fenwright::collect {

// The options that trim the sales data at assembly.
struct AssemblyOptions {
    bool dropSaleProperties = false; // "去除销售属性": no SKUs, aliases or seller values (cateProps keeps the pairs)
    bool dropAliases = false;        // "去除销售属性别名"
};

// `cateProps` = the sales pairs followed by the converted properties; "&mdash;" in the aliases becomes "—".
void assembleProperties(ItemWork& record, const AssemblyOptions& options);

// "自定义销售属性转标准属性": two retired colour pids become the colour pid, and each seller value takes the
// first standard value of its property that the item does not use yet (kept when every one is in use); the seller
// values then join the aliases. Rewrites `cateProps`, `skuProps` and the property-image entries of `picture`.
void sellerValuesToStandard(ItemWork& record, const CategoryLookup& lookup);

} // namespace fenwright::collect
