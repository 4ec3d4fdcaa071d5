#pragma once

#include "app/hosts.h"
#include "collect/api_credential.h"
#include "web/fetch_result.h"

#include <string>

namespace fenwright::collect {

// Where a worker gets an item's page document: the relay, the direct source address or the open platform,
// chosen by the credential; with no credential, the marketplace's own item page.
class ItemSource {
public:
    ItemSource(app::Hosts hosts, std::string itemSourceAddress);

    // The source's answer as bytes; empty when the request failed or its address is empty.
    std::string fetchItemPage(const std::string& itemId, const ApiCredential* credential) const;
    // The same request as a typed result, so that a failed item can be logged with its cause.
    web::FetchResult fetchItemPageResult(const std::string& itemId, const ApiCredential* credential) const;

private:
    app::Hosts m_hosts;
    std::string m_itemSourceAddress;
};

} // namespace fenwright::collect
