/*
 * Answers the four description routes. Each route takes a decimal item id from the request: from
 * the path, from the `id` parameter, or from inside the `data` parameter. It looks the id up in
 * the catalogue and answers the 404 page when the id is malformed or unknown. The HTML and page
 * lists come from the builders in pages_description_text, wrapped by their matching answer
 * functions. The PC and mobile answers pass on the builders' GBK text as it stands. Only the
 * generating service converts its text to UTF-8 before answering.
 */
#include "marketsim/catalogue.h"
#include "marketsim/pages.h"
#include "marketsim/pages_description_text.h"
#include "marketsim/pages_detail_text.h"
#include "marketsim/roles.h"
#include "marketsim/router.h"

#include <optional>

// The description services: a mall item's description script, a normal item's PC description, the mobile page
// list and the service that generates a mobile description. The PC and mobile answers are GBK (the collector
// takes them without conversion); the generating service answers UTF-8.
namespace marketsim {
namespace {

std::optional<Item> itemOfId(const PageRequest& request, const std::string& id) {
    // The 19-digit cap keeps std::stoull from throwing out_of_range. Every 19-digit number is
    // below 2^64, about 1.8e19, while a 20-digit id such as "18446744073709551616" is turned away
    // here before it is parsed.
    if (id.empty() || id.size() > 19 || id.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return request.catalogue.item(std::stoull(id));
}

CannedResponse textAnswer(std::string body, const char* contentType) {
    CannedResponse response;
    response.headers = {{"Content-Type", contentType}};
    response.body = std::move(body);
    return response;
}

// The shop link is the host of the item's own shop, found through its shopIndex.
std::string shopBaseOf(const PageRequest& request, const Item& item) {
    return request.urlOf(shopHostName(item.shopIndex));
}

// "/desc/ID.js" on the mall host
CannedResponse mallDescription(const PageRequest& request) {
    std::string id = request.path.substr(std::string("/desc/").size());
    // For "/desc/123.js" this leaves "123". Without ".js", find gives npos and the whole remainder
    // is kept, which then has to pass the digit check on its own.
    id = id.substr(0, id.find(".js"));
    const std::optional<Item> item = itemOfId(request, id);
    if (!item) {
        return notFoundPage();
    }
    return textAnswer(
        mallDescriptionAnswer(itemDescriptionHtml(*item, imageBaseOf(request), shopBaseOf(request, *item))),
        "application/x-javascript;charset=GBK");
}

CannedResponse normalDescription(const PageRequest& request) {
    const std::optional<Item> item = itemOfId(request, request.param("id"));
    if (!item) {
        return notFoundPage();
    }
    return textAnswer(
        normalDescriptionAnswer(itemDescriptionHtml(*item, imageBaseOf(request), shopBaseOf(request, *item))),
        "application/x-javascript;charset=GBK");
}

CannedResponse mobilePages(const PageRequest& request) {
    const std::optional<Item> item = itemOfId(request, request.param("id"));
    if (!item) {
        return notFoundPage();
    }
    return textAnswer(mobilePagesAnswer(itemMobilePages(*item, imageBaseOf(request))), "application/json;charset=GBK");
}

// data={"item_num_id":"ID"}
CannedResponse generatedMobileAnswer(const PageRequest& request) {
    const std::string data = request.param("data");
    // The key is 15 characters long. For data={"item_num_id":"42"} the value starts at at + 15 and
    // ends at the next quote, giving "42". A missing key or a missing closing quote leaves end at
    // npos, and the answer is 404.
    const std::string key = "\"item_num_id\":\"";
    const std::size_t at = data.find(key);
    const std::size_t end = at == std::string::npos ? at : data.find('"', at + key.size());
    const std::optional<Item> item = end == std::string::npos
                                         ? std::nullopt
                                         : itemOfId(request, data.substr(at + key.size(), end - at - key.size()));
    if (!item) {
        return notFoundPage();
    }
    // The page list text is GBK like the other services' text, so it is converted here to match
    // the UTF-8 content type.
    return textAnswer(gbkToUtf8(mobilePagesAnswer(generatedMobilePages(*item, imageBaseOf(request)))),
                      "application/json;charset=UTF-8");
}

} // namespace

void registerDescriptionPages(Router& router) {
    // Each route pairs a host role with a path. The wdesc and mdesc routes share the mobileDetail
    // role and differ only by path.
    router.add("mallItem", "/desc/", mallDescription);
    router.add("mobileDetail", "/cache/wdesc/5.0", normalDescription);
    router.add("mobileDetail", "/cache/mdesc/5.0", mobilePages);
    router.add("mobileDesc", "/cache/mtop.wdetail.getItemDescx/4.1/", generatedMobileAnswer);
}

} // namespace marketsim
