/*
 * Answers the REST gateway. It first parses the query into name/value pairs in their order. It
 * then checks `sign` against the upper-case MD5 of the secret, the name-sorted name+value pairs
 * and the secret again. Only after the signature passes does it check for the method
 * taobao.item.get and a numeric num_iid. On success the item's full page document is returned as
 * HTML. Every failure is an XML error_response with code 25, whose message names the first check
 * that failed.
 */
#include "marketsim/pages_gateway.h"

#include "marketsim/catalogue.h"
#include "marketsim/pages.h"
#include "marketsim/pages_detail_document.h"
#include "marketsim/pages_detail_text.h"
#include "marketsim/router.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

// The open platform's REST gateway: taobao.item.get with the MD5 request signature checked as the platform does.
namespace marketsim {
namespace {

using Parameters = std::vector<std::pair<std::string, std::string>>;

Parameters queryParameters(const std::string& query) {
    Parameters parameters;
    std::size_t from = 0;
    // Using "<=" makes the loop visit the last segment even when it is empty; an empty query gives
    // one empty segment, which adds nothing. Segments without '=' are skipped. Names and values
    // are decoded only after splitting, so an encoded "%26" inside a value does not split it.
    while (from <= query.size()) {
        const std::size_t end = std::min(query.find('&', from), query.size());
        const std::string pair = query.substr(from, end - from);
        const std::size_t equals = pair.find('=');
        if (equals != std::string::npos) {
            parameters.emplace_back(percentDecode(pair.substr(0, equals)), percentDecode(pair.substr(equals + 1)));
        }
        from = end + 1;
    }
    return parameters;
}

std::string expectedSignature(Parameters parameters, const std::string& secret) {
    // The pairs dropped here are `sign` and any pair with an empty name or value. The stable sort
    // keeps repeated names in query order. For app_key=k and method=m, the signed text is
    // "sim-secret-kapp_keykmethodmsim-secret-k".
    std::erase_if(parameters, [](const auto& p) { return p.first == "sign" || p.first.empty() || p.second.empty(); });
    std::stable_sort(parameters.begin(), parameters.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text = secret;
    for (const auto& [name, value] : parameters) {
        text += name + value;
    }
    std::string signature = md5Hex(text + secret);
    std::transform(signature.begin(), signature.end(), signature.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return signature;
}

std::string valueOf(const Parameters& parameters, const std::string& name) {
    for (const auto& [key, value] : parameters) {
        // When a name repeats, the first occurrence is used.
        if (key == name) {
            return value;
        }
    }
    return {};
}

CannedResponse errorAnswer(const std::string& message) {
    CannedResponse response;
    response.headers = {{"Content-Type", "text/xml;charset=UTF-8"}};
    response.body = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><error_response><code>25</code><msg>" + message +
                    "</msg></error_response>";
    return response;
}

CannedResponse gatewayCall(const PageRequest& request) {
    const Parameters parameters = queryParameters(request.query);
    const std::string appKey = valueOf(parameters, "app_key");
    // An empty app_key is refused before any signing. The comparison is case-sensitive, so a
    // lower-case hex sign never matches.
    if (appKey.empty() || valueOf(parameters, "sign") != expectedSignature(parameters, gatewaySecretOf(appKey))) {
        return errorAnswer("Invalid signature");
    }
    if (valueOf(parameters, "method") != "taobao.item.get") {
        return errorAnswer("Invalid method");
    }
    const std::string id = valueOf(parameters, "num_iid");
    // As on the other pages, at most 19 digits keeps std::stoull from overflowing.
    if (id.empty() || id.size() > 19 || id.find_first_not_of("0123456789") != std::string::npos) {
        return errorAnswer("Invalid arguments:num_iid");
    }
    const std::optional<Item> item = request.catalogue.item(std::stoull(id));
    if (!item) {
        return errorAnswer("Item not found");
    }
    // A successful call answers with HTML, not XML, unlike every error answer.
    return htmlPage(itemDocument(request, *item));
}

} // namespace

void registerGatewayPages(Router& router) {
    router.add("apiGateway", "/router/rest", gatewayCall);
}

} // namespace marketsim
