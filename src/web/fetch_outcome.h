#pragma once

#include "web/fetch_result.h"
#include "web/transport_request.h"

#include <optional>
#include <string>

// How the request operations turn what the exchange gave into a FetchResult.
namespace fenwright::web {

// nullopt (the deadline passed) is a Timeout; an incomplete exchange keeps its failure and no body; a whole
// answer of status 400 or above is an HttpError with its body.
FetchResult fetchOutcome(const std::optional<TransportResult>& result, std::string host);
// A request that never went out (blank or malformed address, unknown verb).
FetchResult unsentFetch(std::string host);

} // namespace fenwright::web
