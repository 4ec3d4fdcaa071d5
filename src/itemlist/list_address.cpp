/*
 * Turns a pasted list address into a list type and a key, and takes host names from addresses and
 * settings. classifyListAddress runs its tests one after another on a default result, each
 * matching test replacing what came before, so the last test that matches decides. Search
 * addresses are rebuilt on the shop host with searchBase.
 */
#include "itemlist/list_address.h"

#include "itemlist/affiliate_query.h"
#include "text/gbk_text.h"
#include "text/markers.h"

namespace fenwright::itemlist {

namespace {
// The text after the scheme up to the first "/", "?" or "#", or to the end.
std::string hostAfterScheme(std::string_view address) {
    // https is tried first; the first scheme found decides, even when it is not at the start.
    for (std::string_view scheme : {std::string_view("https://"), std::string_view("http://")}) {
        const std::size_t start = text::findText(address, scheme, 0, true);
        if (start == text::kNotFound) {
            continue;
        }
        std::string_view rest = address.substr(start + scheme.size());
        return text::trimBlanks(rest.substr(0, rest.find_first_of("/?#")));
    }
    return {};
}

bool contains(std::string_view text, std::string_view marker) {
    return text::containsText(text, marker);
}

std::string searchBase(std::string_view shopHost) {
    return "https://" + std::string(shopHost) + "/" + std::string(shopHost) + "/";
}
} // namespace

std::string shopHostOf(std::string_view address) {
    // This form needs a "/" after the host; the fallback below covers addresses without one.
    std::string host = text::trimBlanks(text::textBetween(address, "https://", "/"));
    if (host.empty()) {
        host = text::trimBlanks(text::textBetween(address, "http://", "/"));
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
    // result starts as None with an empty key, which is what an unrecognised address returns.
    if (contains(address, "scid=")) {
        result = {ListType::CategoryByScid, text::trimBlanks(text::textBetween(address, "&scid=", "&"))};
    }
    if (contains(address, "catId=")) {
        result = {ListType::CategoryByCatId, text::trimBlanks(text::textBetween(address, "&catId=", "&"))};
    }
    if (contains(address, "category-")) {
        std::string key = text::trimBlanks(text::textBetween(address, "category-", "."));
        // Only the key part up to its first "-" is kept, so a key of "123-4" becomes "123".
        result = {ListType::CategoryByCatId, key.substr(0, key.find('-'))};
    }
    if (contains(address, "searcy_type") || contains(address, "categoryp")) {
        result = {ListType::SearchAddress, searchBase(shopHost) + text::textAfterLast(address, "/")};
    }
    // Tested only when an affiliate host is set.
    if (!affiliateHost.empty() && contains(address, affiliateHost)) {
        result = {ListType::Affiliate, affiliateQuery(address)};
    }
    // This test overrides all others: an address holding both "category-" and "scid=" ends as a
    // search address, with "#bd" removed from its last path part.
    if ((contains(address, "category-") && contains(address, "scid=")) || contains(address, "&pv=")) {
        result = {ListType::SearchAddress,
                  searchBase(shopHost) + text::replaceAll(text::textAfterLast(address, "/"), "#bd", "")};
    }
    return result;
}

} // namespace fenwright::itemlist
