#pragma once

#include "web/transport_request.h"

#include <atomic>
#include <condition_variable>
#include <curl/curl.h>
#include <memory>
#include <mutex>

// What the caller of an exchange and its thread share; it lives until the later of the two lets go.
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

    // Stops the transfer at once; with wakeCaller the waiting caller returns without waiting for the wind-down.
    void abort(bool wakeCaller);
};

} // namespace fenwright::web
