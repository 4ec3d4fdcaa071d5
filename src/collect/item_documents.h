#pragma once

#include "app/hosts.h"
#include "collect/item_work.h"
#include "model/item_record.h"
#include "web/fetch.h"

#include <string>

// The two secondary documents of an item: the dynamic item data and the mobile detail document.
namespace fenwright::collect {

// The dynamic data request with its fixed header block; an empty url when the page gives no address.
web::HttpRequest dynamicDataRequest(const ItemWork& record, const app::Hosts& hosts);
// Whether the dynamic data is asked for: always for other items, for mall items with the discount option only.
bool wantsDynamicData(const ItemWork& record, bool discountOption);

// The mobile detail request (plain http).
web::HttpRequestEx mobileDetailRequest(const ItemWork& record, const app::Hosts& hosts);

} // namespace fenwright::collect
