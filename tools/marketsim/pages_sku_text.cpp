/*
 * Writes the SKU parts of an item page. First comes a SKU map keyed by each SKU's ";pid:vid;"
 * path, in the mall form (TShop.Setup) or the normal form (Hub.config). Then each sales property
 * gets one list of its values, and any raw cascade data is appended. shownValues is what both the
 * lists and pictureValues read: it deduplicates the values across all SKUs, keeping first-seen
 * order.
 */
#include "marketsim/pages_sku_text.h"

#include "marketsim/pages_description_text.h"
#include "marketsim/pages_detail_text.h"

#include <set>
#include <utility>
#include <vector>

namespace marketsim {
namespace {

// The property id whose values are drawn with a picture and whose list gets the tb-img class.
constexpr std::uint64_t kColourPid = 1627207;

// Keeps empty pieces: "a;;b" gives "a", "" and "b", and an empty text gives one empty piece.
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

std::string skuId(const Item& item, std::size_t index) {
    // The last eight digits of the item id, times ten, plus the 1-based index. Item 123456789012
    // at index 0 gives 56789012 × 10 + 1 = 567890121.
    return std::to_string(item.id % 100000000 * 10 + index + 1);
}

std::string mallSkuMap(const Item& item) {
    std::string map;
    for (std::size_t i = 0; i < item.skus.size(); ++i) {
        const Sku& sku = item.skus[i];
        // The mall form gives priceCent and stock as JSON numbers; the normal form below gives
        // stock as a string and adds "oversold".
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

std::string pidOf(const std::string& pidVid) {
    // Returns the part before the first colon, or the whole text if there is none.
    return pidVid.substr(0, pidVid.find(':'));
}

// One value of the page's lists; a colour carries its picture as the anchor's background, as the shop shows it.
std::string valueItem(const Item& item, const ShownValue& value, bool mall, const std::string& imageBase) {
    const bool pictured = pidOf(value.pidVid) == std::to_string(kColourPid);
    const std::string picture =
        pictured
            ? " style=\"background:url(" +
                  propertyImageAddress(item, std::stoull(value.pidVid.substr(value.pidVid.find(':') + 1)), imageBase) +
                  "_40x40q90.jpg) center no-repeat;\""
            : std::string();
    // Mall pages add a title attribute and link to "#"; normal pages link to "javascript:;".
    const std::string listItem = "<li data-value=\"" + value.pidVid + "\"" +
                                 (mall ? " title=\"" + value.text + "\"" : std::string()) +
                                 (pictured ? " class=\"tb-pic\"" : "") + ">";
    return listItem + "<a href=\"" + (mall ? "#" : "javascript:;") + "\"" + picture + "><span>" + value.text +
           "</span></a></li>";
}

// One list per sales property, each on a line of its own: the picture pattern cannot reach from a value
// without a picture to the next property's pictures.
std::string valueLists(const Item& item, bool mall, const std::string& imageBase) {
    // pids and lists are parallel: a linear search finds the property's slot, and a new property
    // opens one at the end, so the lists keep first-seen order.
    std::vector<std::string> pids;
    std::vector<std::string> lists;
    for (const ShownValue& value : shownValues(item)) {
        const std::string pid = pidOf(value.pidVid);
        std::size_t at = 0;
        while (at < pids.size() && pids[at] != pid) {
            ++at;
        }
        if (at == pids.size()) {
            pids.push_back(pid);
            lists.emplace_back();
        }
        lists[at] += valueItem(item, value, mall, imageBase);
    }
    std::string text;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        // The colour property's list is marked tb-img.
        text += std::string("<ul class=\"J_TSaleProp") + (pids[i] == std::to_string(kColourPid) ? " tb-img" : "") +
                "\">" + lists[i] + "</ul>\n";
    }
    return text;
}

} // namespace

std::vector<ShownValue> shownValues(const Item& item) {
    std::vector<ShownValue> shown;
    std::set<std::string> seen;
    for (const Sku& sku : item.skus) {
        const std::vector<std::string> pairs = split(sku.propertiesKey, ';');
        const std::vector<std::string> names = split(sku.propertiesName, ';');
        // Key and name pieces are paired by position; extra pieces on the longer side are ignored.
        for (std::size_t i = 0; i < pairs.size() && i < names.size(); ++i) {
            // Empty pieces, negative ids and pairs already seen in any earlier SKU are skipped.
            if (pairs[i].empty() || pairs[i][0] == '-' || !seen.insert(pairs[i]).second) {
                continue;
            }
            const std::size_t colon = names[i].find(':');
            // The shown text is the name piece after its first colon, or the whole piece when it
            // has no colon.
            shown.push_back({pairs[i], colon == std::string::npos ? names[i] : names[i].substr(colon + 1)});
        }
    }
    return shown;
}

std::vector<ShownValue> pictureValues(const Item& item) {
    std::vector<ShownValue> pictured;
    for (ShownValue& value : shownValues(item)) {
        if (pidOf(value.pidVid) == std::to_string(kColourPid)) {
            pictured.push_back(std::move(value));
        }
    }
    return pictured;
}

std::string saleDetails(const Item& item, bool mall, const std::string& imageBase) {
    std::string details;
    // An item without SKUs gets neither a map nor value lists, though its cascade data is still
    // written.
    if (!item.skus.empty()) {
        details += (mall ? mallSkuMap(item) : normalSkuMap(item)) + valueLists(item, mall, imageBase);
    }
    if (!item.cascadeData.empty()) {
        details += "<script>config.cascadeData = " + item.cascadeData + ";</script>\n";
    }
    return details;
}

} // namespace marketsim
