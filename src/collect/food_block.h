#pragma once

#include "collect/item_work.h"
#include "model/item_record.h"

#include <optional>
#include <string>
#include <string_view>

namespace fenwright::collect {

// For food items (`propsText` holds "食品添加剂:", "配料表:", "水果种类:" or "生产许可证编号:"): `foodparame`
// from the label entries, with production and stock dates from a "生产日期:start 至 end" entry; the label
// entries then leave `propsText`.
void buildFoodBlock(ItemWork& record);

// A date as the labels write it (2024-01-05, 2024/1/5, 2024.01.05, 2024年1月5日) shifted by `days`, as
// YYYY-MM-DD; empty when the text is not such a date.
std::string shiftedDateText(std::string_view text, int days = 0);

} // namespace fenwright::collect
