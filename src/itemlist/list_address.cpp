#include "itemlist/list_address.h"

#include "itemlist/affiliate_query.h"
#include "web/gbk_text.h"
#include "web/markers.h"

namespace fenwright::itemlist {

namespace {
// The text after the scheme up to the first "/", "?" or "#", or to the end.
std::string hostAfterScheme(std::string_view address) {
    for (std::string_view scheme : {std::string_view("https://"), std::string_view("http://")}) {
        const std::size_t start = web::findText(address, scheme, 0, true);
        if (start == web::kNotFound) {
            continue;
        }
        std::string_view rest = address.substr(start + scheme.size());
        return web::trimBlanks(rest.substr(0, rest.find_first_of("/?#")));
    }
    return {};
}

bool contains(std::string_view text, std::string_view marker) {
    return web::containsText(text, marker);
}

std::string searchBase(std::string_view shopHost) {
    return "https://" + std::string(shopHost) + "/" + std::string(shopHost) + "/";
}
} // namespace

std::string shopHostOf(std::string_view address) {
    std::string host = web::trimBlanks(web::textBetween(address, "https://", "/"));
    if (host.empty()) {
        host = web::trimBlanks(web::textBetween(address, "http://", "/"));
    }
    // A shop address pasted without a path ("https://shop1.taobao.com") still names its host.
    if (host.empty()) {
        host = hostAfterScheme(address);
    }
    return host;
}

std::string hostOfSetting(std::string_view hostSetting) {
    return hostAfterScheme(hostSetting);
}

ListAddress classifyListAddress(std::string_view address, std::string_view shopHost, std::string_view affiliateHost) {
    ListAddress result;
    if (contains(address, "scid=")) {
        result = {ListType::CategoryByScid, web::trimBlanks(web::textBetween(address, "&scid=", "&"))};
    }
    if (contains(address, "catId=")) {
        result = {ListType::CategoryByCatId, web::trimBlanks(web::textBetween(address, "&catId=", "&"))};
    }
    if (contains(address, "category-")) {
        std::string key = web::trimBlanks(web::textBetween(address, "category-", "."));
        result = {ListType::CategoryByCatId, key.substr(0, key.find('-'))};
    }
    if (contains(address, "searcy_type") || contains(address, "categoryp")) {
        result = {ListType::SearchAddress, searchBase(shopHost) + web::textAfterLast(address, "/")};
    }
    if (!affiliateHost.empty() && contains(address, affiliateHost)) {
        result = {ListType::Affiliate, affiliateQuery(address)};
    }
    if ((contains(address, "category-") && contains(address, "scid=")) || contains(address, "&pv=")) {
        result = {ListType::SearchAddress,
                  searchBase(shopHost) + web::replaceAll(web::textAfterLast(address, "/"), "#bd", "")};
    }
    return result;
}

} // namespace fenwright::itemlist
