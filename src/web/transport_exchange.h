#pragma once

#include "web/transport_request.h"

#include <chrono>
#include <optional>

// Runs exchanges on their own threads. The caller waits with a deadline; at the deadline it stops waiting and
// aborts the exchange, which winds down on its own (the state both share lives until the later one lets go).
namespace fenwright::web {

struct WaitOptions {
    std::optional<std::chrono::milliseconds> limit; // nullopt: wait until the exchange ends
    bool runHook = false;                           // run the wait hook between short wait slices
};

// The exchange's result, or nullopt when the deadline passed first.
std::optional<TransportResult> runExchange(TransportRequest request, WaitOptions options);

// How many exchange threads are still running (finished or aborted ones count until they have cleaned up).
int liveExchangeCount();

} // namespace fenwright::web
