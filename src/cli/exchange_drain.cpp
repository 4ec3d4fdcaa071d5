/*
 * Polls the count of live request exchanges every five milliseconds, and returns once none are
 * left or the time limit has passed.
 */
#include "cli/exchange_drain.h"

#include "web/transport_exchange.h"

#include <thread>

namespace fenwright::cli {

void drainExchanges(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (web::liveExchangeCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace fenwright::cli
