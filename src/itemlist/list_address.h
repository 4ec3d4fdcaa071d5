#pragma once

#include "itemlist/listing_state.h"

#include <string>
#include <string_view>

namespace fenwright::itemlist {

// `shopHost`: the host (and port) of a pasted address, trimmed; empty when there is none.
std::string shopHostOf(std::string_view address);
// The host (and port) of a host setting such as "https://item.taobao.com"; empty for an empty setting.
std::string hostOfSetting(std::string_view hostSetting);

struct ListAddress {
    ListType type = ListType::None;
    std::string key; // empty when the address was not recognised
};

// Classifies a list-mode address by the six tests, later tests overriding earlier ones.
ListAddress classifyListAddress(std::string_view address, std::string_view shopHost, std::string_view affiliateHost);

} // namespace fenwright::itemlist
