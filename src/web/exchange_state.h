#pragma once

#include "web/transport_request.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <curl/curl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// An exchange as its caller drives it, and what a cancel from another thread reaches: the abort flag and the
// multi handle to wake.
namespace fenwright::web {

class ExchangeSet;

struct ExchangeState {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool cancelled = false;           // aborted for the caller: it stops waiting at once with the failure value
    std::atomic<bool> aborted{false}; // the transfer stops where it stands
    CURLM* multi = nullptr;           // published while the transfer runs, so an abort can wake the poll
    TransportResult result;
    std::shared_ptr<ExchangeSet> token; // the cancel token it runs under, if any
    // set by the caller before the transfer starts, read only on its thread
    std::optional<std::chrono::steady_clock::time_point> deadline;
    std::shared_ptr<const std::function<void()>> hook; // run between wait slices
    bool timedOut = false;                             // the deadline passed before the answer was whole

    // Stops the transfer at once; with wakeCaller the waiting caller returns without waiting for the wind-down.
    void abort(bool wakeCaller);
};

} // namespace fenwright::web
