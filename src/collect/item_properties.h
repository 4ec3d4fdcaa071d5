#pragma once

#include "collect/item_work.h"
#include "model/item_record.h"

#include <string>

// The item properties as name:value; entries in `propsText`, read from the mobile detail document and tidied
// before they are turned into ids.
namespace fenwright::collect {

// `propsText` from the props list of `mobileDetailText`: one entry per comma-separated piece of a value (",,"
// stands for a comma inside a piece); ";" inside names and values becomes "//".
void readMobileProperties(ItemWork& record);
// With "汽车品牌", "车系" and "年款" all present, their entries are replaced by the page's cascade of fitting cars.
void applyCarCascade(ItemWork& record);
// The JSON-escaped quotes (\") of `propsText` as plain quotes.
void unescapePropertyQuotes(ItemWork& record);
// The brand property's value becomes "other/其他".
void brandToOther(ItemWork& record);

} // namespace fenwright::collect
