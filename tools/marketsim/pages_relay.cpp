/*
 * Answers the relay's /item_get route. The id and signature are read from the POST body, the
 * signature is checked against md5Hex of the id plus kRelaySecret, and the catalogue item is
 * rendered as its page document. Every refusal is an empty 403; a valid signature for an unknown
 * id gets the not-found page.
 */
#include "marketsim/pages_relay.h"

#include "marketsim/catalogue.h"
#include "marketsim/pages.h"
#include "marketsim/pages_detail_document.h"
#include "marketsim/pages_detail_text.h"
#include "marketsim/router.h"

// The item relay: a POST of "_id=ID&m=MD5(ID + secret)" answers the item's page document.
namespace marketsim {
namespace {

std::string formValue(const std::string& body, const std::string& name) {
    const std::string key = name + "=";
    // The key must open the body or follow an '&'. In "m=ab&_id=7", "&_id=" is found at 4 and the
    // value starts at 4 + 5 = 9, giving "7".
    std::size_t at = body.rfind(key, 0) == 0 ? 0 : body.find("&" + key);
    if (at == std::string::npos) {
        return {};
    }
    at += at == 0 ? key.size() : key.size() + 1;
    // With no '&' after the value, the length passed is npos - at, so substr takes the rest of the
    // body.
    return percentDecode(body.substr(at, body.find('&', at) - at));
}

CannedResponse relayItem(const PageRequest& request) {
    CannedResponse refused;
    refused.status = 403;
    // Only the method spelled "POST" or "post" is accepted.
    if (request.request.method != "POST" && request.request.method != "post") {
        return refused;
    }
    const std::string id = formValue(request.request.body, "_id");
    // At most 19 digits keeps the value below 2^64, so stoull cannot overflow; a wrong or missing
    // m is refused like a bad id.
    if (id.empty() || id.size() > 19 || id.find_first_not_of("0123456789") != std::string::npos ||
        formValue(request.request.body, "m") != md5Hex(id + kRelaySecret)) {
        return refused;
    }
    const std::optional<Item> item = request.catalogue.item(std::stoull(id));
    if (!item) {
        return notFoundPage();
    }
    return htmlPage(itemDocument(request, *item));
}

} // namespace

void registerRelayPages(Router& router) {
    router.add("apiRelay", "/item_get", relayItem);
}

} // namespace marketsim
