#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fenwright::package {

// One SKU of the `skuProps` column: "price:quantity:outer id:" and the sales-property pairs it stands for
// ("pid:vid", joined by ";"), the entry ending in ";".
struct SkuEntry {
    std::string price;
    std::string quantity;
    std::string outerId;
    std::vector<std::string> pairs;
};

// The SKUs of a `skuProps` text, in order. A piece that is neither a SKU's head nor a pair joins the SKU before it
// as a pair, so formatSkuEntries gives back the text it was read from.
std::vector<SkuEntry> parseSkuEntries(std::string_view skuProps);

// The `skuProps` text of the SKUs.
std::string formatSkuEntries(const std::vector<SkuEntry>& skus);

} // namespace fenwright::package
