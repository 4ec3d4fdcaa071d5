#include "marketsim/pages_sku_text.h"

#include "marketsim/pages_detail_text.h"

#include <set>
#include <utility>
#include <vector>

namespace marketsim {
namespace {

struct ShownValue {
    std::string pidVid;
    std::string text;
};

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
        pieces.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    pieces.push_back(text.substr(from));
    return pieces;
}

// Each sales value once, in the order the SKUs show them; negative (seller-made) ids are not listed.
std::vector<ShownValue> shownValues(const Item& item) {
    std::vector<ShownValue> shown;
    std::set<std::string> seen;
    for (const Sku& sku : item.skus) {
        const std::vector<std::string> pairs = split(sku.propertiesKey, ';');
        const std::vector<std::string> names = split(sku.propertiesName, ';');
        for (std::size_t i = 0; i < pairs.size() && i < names.size(); ++i) {
            if (pairs[i].empty() || pairs[i][0] == '-' || !seen.insert(pairs[i]).second) {
                continue;
            }
            const std::size_t colon = names[i].find(':');
            shown.push_back({pairs[i], colon == std::string::npos ? names[i] : names[i].substr(colon + 1)});
        }
    }
    return shown;
}

std::string skuId(const Item& item, std::size_t index) {
    return std::to_string(item.id % 100000000 * 10 + index + 1);
}

std::string mallSkuMap(const Item& item) {
    std::string map;
    for (std::size_t i = 0; i < item.skus.size(); ++i) {
        const Sku& sku = item.skus[i];
        map += std::string(map.empty() ? "" : ",") + "\";" + sku.propertiesKey + ";\":{\"price\":\"" +
               centsText(sku.priceCents) + "\",\"priceCent\":" + std::to_string(sku.priceCents) + ",\"skuId\":\"" +
               skuId(item, i) + "\",\"stock\":" + std::to_string(sku.stock) + "}";
    }
    return "<script>TShop.Setup({\"valItemInfo\":{\"skuMap\":{" + map + "}}});</script>\n";
}

std::string normalSkuMap(const Item& item) {
    std::string map;
    for (std::size_t i = 0; i < item.skus.size(); ++i) {
        const Sku& sku = item.skus[i];
        map += std::string(map.empty() ? "" : ",") + "\";" + sku.propertiesKey + ";\":{\"skuId\" : \"" +
               skuId(item, i) + "\",\"oversold\":\"false\",\"price\" : \"" + centsText(sku.priceCents) +
               "\",\"stock\" : \"" + std::to_string(sku.stock) + "\"}";
    }
    return "<script>Hub.config.set('sku', {valItemInfo: {skuMap: {" + map + "}}});</script>\n";
}

std::string valueList(const Item& item, bool mall) {
    std::string list;
    for (const ShownValue& value : shownValues(item)) {
        if (mall) {
            list += "<li data-value=\"" + value.pidVid + "\" title=\"" + value.text + "\"><a href=\"#\"><span>" +
                    value.text + "</span></a></li>";
        } else {
            list += "<li data-value=\"" + value.pidVid + "\"><a href=\"javascript:;\"><span>" + value.text +
                    "</span></a></li>";
        }
    }
    return list.empty() ? std::string() : "<ul class=\"J_TSaleProp\">" + list + "</ul>\n";
}

} // namespace

std::string saleDetails(const Item& item, bool mall) {
    std::string details;
    if (!item.skus.empty()) {
        details += (mall ? mallSkuMap(item) : normalSkuMap(item)) + valueList(item, mall);
    }
    if (!item.cascadeData.empty()) {
        details += "<script>config.cascadeData = " + item.cascadeData + ";</script>\n";
    }
    return details;
}

} // namespace marketsim
