#pragma once

#include <string>

namespace fenwright::itemlist {

// How "添加到列表" reads the pasted address.
enum class CollectMode { Single, List, Shop };

// `collectMode` as text: "单品", "列表" or "店铺".
std::string collectModeText(CollectMode mode);
// The banner line shown for the mode.
std::string modeBannerText(CollectMode mode);
// The label in front of the address box.
std::string addressLabelText(CollectMode mode);

} // namespace fenwright::itemlist
