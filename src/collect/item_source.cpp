#include "collect/item_source.h"

#include "collect/open_platform.h"
#include "text/gbk_text.h"
#include "web/digest.h"
#include "web/fetch.h"

#include <utility>

namespace fenwright::collect {
namespace {

// A source without an address: a failure without a host.
web::FetchResult noAddress() {
    web::FetchResult result;
    result.failure = web::FetchFailure::Other;
    return result;
}

web::FetchResult getPage(std::string url) {
    if (url.empty()) {
        return noAddress();
    }
    web::HttpRequest request;
    request.url = std::move(url);
    return web::fetchPageResult(request);
}

} // namespace

ItemSource::ItemSource(app::Hosts hosts, std::string itemSourceAddress)
    : m_hosts(std::move(hosts)), m_itemSourceAddress(std::move(itemSourceAddress)) {}

std::string ItemSource::fetchItemPage(const std::string& itemId, const ApiCredential* credential) const {
    // a failed request gives no body, not fetchPage's time-out sentence
    return fetchItemPageResult(itemId, credential).body;
}

web::FetchResult ItemSource::fetchItemPageResult(const std::string& itemId, const ApiCredential* credential) const {
    if (credential == nullptr) {
        return m_hosts.item.empty() ? noAddress() : getPage(m_hosts.item + "/item.htm?id=" + itemId);
    }
    switch (sourceKind(*credential)) {
    case SourceKind::Relay: {
        if (m_hosts.apiRelay.empty()) {
            return noAddress();
        }
        // only the digest of id and secret goes out, never the secret itself
        web::HttpRequestEx request;
        request.url = m_hosts.apiRelay + "/item_get";
        request.method = "POST";
        request.postData = "_id=" + itemId + "&m=" + web::md5Text(itemId + credential->appSecret);
        return web::fetchPageExResult(request);
    }
    case SourceKind::Direct:
        return m_itemSourceAddress.empty() ? noAddress() : getPage(m_itemSourceAddress + itemId);
    case SourceKind::OpenPlatform: {
        const std::string query = itemGetQuery(itemId, *credential, platformTimestamp(web::localNow()));
        if (query.empty() || m_hosts.apiGateway.empty()) {
            return noAddress();
        }
        web::HttpRequestEx request;
        // a blank cannot travel in a request line; it goes as %20, which the gateway reads back as the blank
        request.url = m_hosts.apiGateway + "/router/rest?" + text::replaceAll(query, " ", "%20");
        return web::fetchPageExResult(request);
    }
    }
    return noAddress();
}

} // namespace fenwright::collect
