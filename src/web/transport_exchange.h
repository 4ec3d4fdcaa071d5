#pragma once

#include "web/transport_request.h"

#include <chrono>
#include <optional>

// Runs each exchange on its caller's thread, in short polls of the thread's own multi handle, which keeps its
// connections for the next request to the same host. At the deadline or a cancel the transfer ends where it stands.
namespace fenwright::web {

struct WaitOptions {
    std::optional<std::chrono::milliseconds> limit; // nullopt: wait until the exchange ends
    bool runHook = false;                           // run the wait hook between short wait slices
};

// The exchange's result, or nullopt when the deadline passed first. Under a cancelled token (CancelScope) the
// result is an incomplete one at once; a cancel during the wait ends the wait the same way.
std::optional<TransportResult> runExchange(TransportRequest request, WaitOptions options);

// How many exchanges are still running (aborted ones count until they have cleaned up).
int liveExchangeCount();

// For a program's exit path: aborts every exchange still running (their callers get their failure values),
// then waits at most limit until every exchange has cleaned up; requests made meanwhile fail at once. True when
// none is left. Also waits for the trust store's warm-up to end.
bool windDownExchanges(std::chrono::milliseconds limit = std::chrono::milliseconds(3000));

} // namespace fenwright::web
