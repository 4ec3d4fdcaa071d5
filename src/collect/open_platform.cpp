/*
 * Builds the signed query of the item-get call. itemGetParameters gives a fixed list, sorted by
 * name with empty names or values dropped; signParameters wraps the list's names and values in the
 * secret and hashes them; itemGetQuery joins the same list and appends the signature. The query
 * and the signature must come from the one sorted list, or they would not match.
 */
#include "collect/open_platform.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace fenwright::collect {
namespace {

// Sent exactly so, repeated names and the trailing blank included: the platform signs what it receives.
constexpr const char* kItemFields =
    "prop_img.url,prop_img.properties,item_img.url,desc,title,cid,price,num,post_fee,input_str,input_pids,"
    "seller_cids,props,input_pids,input_str,property_alias,sku,outer_id,approve_status,has_discount,has_invoice,"
    "has_warranty,has_showcase,valid_thru,list_time,modified,delist_time,postage_id,location,freight_payer,post_fee,"
    "express_fee,ems_fee,has_warranty,item_weight,item_size,features,food_security,wireless_desc ";

} // namespace

std::string platformTimestamp(const web::LocalDateTime& when) {
    char text[64];
    // Zero-padding gives the two-digit parts, e.g. 2017, 7, 12 becomes "2017-07-12".
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", when.year, when.month, when.day, when.hour,
                  when.minute, when.second);
    return text;
}

RequestParameters itemGetParameters(const std::string& itemId, const ApiCredential& credential,
                                    const std::string& timestamp) {
    // "session" is empty, so the erase below drops it: it never reaches the query or the
    // signature.
    RequestParameters parameters = {
        {"fields", kItemFields},  {"num_iid", itemId}, {"app_key", credential.appKey}, {"format", "xml"},
        {"sign_method", "md5"},   {"v", "2.0"},        {"method", "taobao.item.get"},  {"session", ""},
        {"timestamp", timestamp},
    };
    // Names compare as std::string bytes; the stable sort keeps equal names in their listed order.
    std::stable_sort(parameters.begin(), parameters.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::erase_if(parameters, [](const auto& p) { return p.first.empty() || p.second.empty(); });
    return parameters;
}

std::string signParameters(const RequestParameters& sorted, const std::string& appSecret) {
    // E.g. secret S with a=1 and b=2 gives "Sa1b2S" to hash.
    std::string text = appSecret;
    for (const auto& [name, value] : sorted) {
        text += name;
        text += value;
    }
    text += appSecret;
    std::string signature = web::md5Text(text);
    // Each byte goes through unsigned char, since passing a negative char to toupper is undefined.
    std::transform(signature.begin(), signature.end(), signature.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return signature;
}

std::string itemGetQuery(const std::string& itemId, const ApiCredential& credential, const std::string& timestamp) {
    if (credential.appKey.empty() || credential.appSecret.empty()) {
        return {};
    }
    const RequestParameters parameters = itemGetParameters(itemId, credential, timestamp);
    std::string query;
    for (const auto& [name, value] : parameters) {
        // Each pair ends in "&", so "sign=" follows the last one directly: "...&v=2.0&sign=<hex>".
        query += name + "=" + value + "&";
    }
    return query + "sign=" + signParameters(parameters, credential.appSecret);
}

} // namespace fenwright::collect
