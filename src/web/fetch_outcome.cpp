/*
 * Maps an exchange's optional result onto a FetchResult. Only a whole answer carries a body.
 * unsentFetch covers requests that never reached the exchange.
 */
#include "web/fetch_outcome.h"

namespace fenwright::web {

FetchResult fetchOutcome(const std::optional<TransportResult>& result, std::string host) {
    FetchResult fetched;
    fetched.host = std::move(host);
    if (!result) {
        fetched.failure = FetchFailure::Timeout;
        return fetched;
    }
    // The status is copied even for an incomplete exchange.
    fetched.status = static_cast<int>(result->status);
    if (!result->completed) {
        if (!result->refusedHost.empty()) {
            // the log names where the refused redirect led
            fetched.host = result->refusedHost;
        }
        // An incomplete exchange that reports no failure becomes Other, so it can never read as
        // ok().
        fetched.failure = result->failure == FetchFailure::None ? FetchFailure::Other : result->failure;
        return fetched;
    }
    fetched.failure = result->status >= 400 ? FetchFailure::HttpError : FetchFailure::None;
    fetched.body = result->body;
    return fetched;
}

FetchResult unsentFetch(std::string host) {
    FetchResult fetched;
    fetched.failure = FetchFailure::Other;
    fetched.host = std::move(host);
    return fetched;
}

} // namespace fenwright::web
