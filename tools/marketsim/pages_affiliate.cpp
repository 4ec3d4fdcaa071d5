/*
 * Serves the affiliate site: a search page that echoes the query, and a JSON search that filters
 * the catalogue's items by title, pages through them and adds a commission to each. The query is
 * converted with utf8AsGbk before it is looked for in the titles, and the JSON built from those
 * titles is converted back with gbkAsUtf8 before sending.
 */
#include "marketsim/catalogue.h"
#include "marketsim/pages.h"
#include "marketsim/pages_item_text.h"
#include "marketsim/router.h"

#include <cstdlib>

namespace marketsim {
namespace {

// Used when perPageSize is absent, zero, negative or not a number.
constexpr int kDefaultPageSize = 40;

// The search page a user copies from the affiliate site; the lister only needs it to answer.
CannedResponse searchPage(const PageRequest& request) {
    // The query goes into data-q as GBK, matching the page's declared charset.
    return htmlPage("<html><head><meta charset=GBK><title>淘宝联盟</title></head><body><div id=\"J_search\" "
                    "data-q=\"" +
                    utf8AsGbk(request.param("q")) + "\">搜索结果</div></body></html>\n");
}

// Every item of every shop whose title holds the words (all items without words), shop by shop.
std::vector<Item> matchingItems(const Catalogue& catalogue, const std::string& words) {
    // Results keep shop order, and within a shop the order itemsOfShop returns. Matching is a
    // case-sensitive byte substring test.
    std::vector<Item> found;
    for (const Shop& shop : catalogue.shops()) {
        for (Item& item : catalogue.itemsOfShop(shop.index)) {
            if (words.empty() || item.title.find(words) != std::string::npos) {
                found.push_back(std::move(item));
            }
        }
    }
    return found;
}

std::string highlighted(const std::string& title, const std::string& words) {
    // Only the first occurrence is wrapped; empty words or a title without them comes back
    // unchanged.
    const std::size_t at = words.empty() ? std::string::npos : title.find(words);
    if (at == std::string::npos) {
        return title;
    }
    return title.substr(0, at) + "<span class=H>" + words + "</span>" + title.substr(at + words.size());
}

// The commission: 1 to 20 percent of the price, by item.
std::int64_t commissionCents(const Item& item) {
    // The rate is 1 + id % 20 percent, and integer division rounds down. A price of 1999 cents
    // with id 45 gives rate 6 and 1999*6/100 = 119 cents. The same rate is sent as tkRate.
    return item.priceCents * static_cast<std::int64_t>(1 + item.id % 20) / 100;
}

// The result JSON, UTF-8 as the service sends it.
CannedResponse searchResults(const PageRequest& request) {
    const std::string words = utf8AsGbk(request.param("q"));
    // A toPage that is missing, unparsable or below 1 becomes page 1.
    const int page = std::max(1, std::atoi(request.param("toPage").c_str()));
    int size = std::atoi(request.param("perPageSize").c_str());
    size = size > 0 ? size : kDefaultPageSize;
    const std::vector<Item> items = matchingItems(request.catalogue, words);
    std::string list;
    // Page 3 of size 40 covers indices 80 to 119. A page past the end gives an empty pageList.
    const std::size_t first = static_cast<std::size_t>(page - 1) * static_cast<std::size_t>(size);
    for (std::size_t i = first; i < items.size() && i < first + static_cast<std::size_t>(size); ++i) {
        const Item& item = items[i];
        list += std::string(list.empty() ? "" : ",") + "{\"auctionId\":" + std::to_string(item.id) + ",\"title\":\"" +
                highlighted(item.title, words) + "\",\"zkPrice\":" + priceText(item.priceCents) +
                ",\"tkCommFee\":" + priceText(commissionCents(item)) +
                ",\"tkRate\":" + std::to_string(1 + item.id % 20) + "}";
    }
    // docsfound counts every match, not just those on this page.
    const std::string json = "{\"data\":{\"head\":{\"docsfound\":" + std::to_string(items.size()) +
                             ",\"pageNo\":" + std::to_string(page) + "},\"pageList\":[" + list + "]},\"ok\":true}";
    CannedResponse response;
    response.headers = {{"Content-Type", "application/json;charset=UTF-8"}};
    response.body = gbkAsUtf8(json);
    return response;
}

} // namespace

void registerAffiliatePages(Router& router) {
    router.add("affiliate", "/index.htm", searchPage);
    router.add("affiliate", "/items/search.json", searchResults);
}

} // namespace marketsim
