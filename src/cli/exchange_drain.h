#pragma once

#include <chrono>

namespace fenwright::cli {

// Waits, at most `limit`, for request threads that are still winding down, so the program does not end
// while one of them is tearing down its connection.
void drainExchanges(std::chrono::milliseconds limit = std::chrono::milliseconds(3000));

} // namespace fenwright::cli
