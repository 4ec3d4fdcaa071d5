#include "collect/item_source.h"

#include "collect/open_platform.h"
#include "web/digest.h"
#include "web/fetch.h"
#include "web/gbk_text.h"

#include <utility>

namespace fenwright::collect {
namespace {

std::string getPage(std::string url) {
    if (url.empty()) {
        return {};
    }
    web::HttpRequest request;
    request.url = std::move(url);
    // a timed-out request has no body, unlike fetchPage's time-out sentence
    return web::fetchPageResult(request).body;
}

} // namespace

ItemSource::ItemSource(app::Hosts hosts, std::string itemSourceAddress)
    : m_hosts(std::move(hosts)), m_itemSourceAddress(std::move(itemSourceAddress)) {}

std::string ItemSource::fetchItemPage(const std::string& itemId, const ApiCredential* credential) const {
    if (credential == nullptr) {
        return m_hosts.item.empty() ? std::string() : getPage(m_hosts.item + "/item.htm?id=" + itemId);
    }
    switch (sourceKind(*credential)) {
    case SourceKind::Relay: {
        if (m_hosts.apiRelay.empty()) {
            return {};
        }
        // only the digest of id and secret goes out, never the secret itself
        web::HttpRequestEx request;
        request.url = m_hosts.apiRelay + "/item_get";
        request.method = "POST";
        request.postData = "_id=" + itemId + "&m=" + web::md5Text(itemId + credential->appSecret);
        return web::fetchPageEx(request);
    }
    case SourceKind::Direct:
        return m_itemSourceAddress.empty() ? std::string() : getPage(m_itemSourceAddress + itemId);
    case SourceKind::OpenPlatform: {
        const std::string query = itemGetQuery(itemId, *credential, platformTimestamp(web::localNow()));
        if (query.empty() || m_hosts.apiGateway.empty()) {
            return {};
        }
        web::HttpRequestEx request;
        // a blank cannot travel in a request line; it goes as %20, which the gateway reads back as the blank
        request.url = m_hosts.apiGateway + "/router/rest?" + web::replaceAll(query, " ", "%20");
        return web::fetchPageEx(request);
    }
    }
    return {};
}

} // namespace fenwright::collect
