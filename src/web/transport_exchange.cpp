#include "web/transport_exchange.h"

#include "web/curl_easy_setup.h"
#include "web/fetch_wait_slices.h"
#include "web/transport_redirect.h"

#include <atomic>
#include <condition_variable>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace fenwright::web {
namespace {

constexpr int kPollMilliseconds = 1000;

std::atomic<int> g_liveExchanges{0};

struct ExchangeState {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::atomic<bool> aborted{false};
    CURLM* multi = nullptr; // published while the transfer runs, so an abort can wake the poll
    TransportResult result;
};

void abortExchange(ExchangeState& state) {
    std::lock_guard lock(state.mutex);
    state.aborted = true;
    if (state.multi != nullptr) {
        curl_multi_wakeup(state.multi);
    }
}

bool driveTransfer(ExchangeState& state, CURLM* multi) {
    int running = 1;
    while (!state.aborted) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            return false;
        }
        if (running == 0) {
            break;
        }
        curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE) {
            return message->data.result == CURLE_OK;
        }
    }
    return false;
}

// One hop on the exchange's multi handle; the address a redirect points to goes into location.
TransportResult performHop(ExchangeState& state, CURLM* multi, const TransportRequest& request, std::string& location) {
    TransportResult result;
    CurlEasy easy(request, result);
    if (easy.handle() == nullptr || curl_multi_add_handle(multi, easy.handle()) != CURLM_OK) {
        return result;
    }
    result.completed = driveTransfer(state, multi);
    curl_easy_getinfo(easy.handle(), CURLINFO_RESPONSE_CODE, &result.status);
    char* redirect = nullptr;
    curl_easy_getinfo(easy.handle(), CURLINFO_REDIRECT_URL, &redirect);
    location = redirect != nullptr ? redirect : "";
    curl_multi_remove_handle(multi, easy.handle());
    return result;
}

void runWorker(std::shared_ptr<ExchangeState> state, TransportRequest request) {
    TransportResult result;
    if (CURLM* multi = curl_multi_init()) {
        {
            std::lock_guard lock(state->mutex);
            state->multi = multi;
        }
        std::string location;
        result = performHop(*state, multi, request, location);
        for (int hop = 0; hop < kMaxRedirects && result.completed && !state->aborted; ++hop) {
            std::optional<TransportRequest> next = redirectedRequest(request, result.status, location);
            if (!next) {
                break;
            }
            request = std::move(*next);
            result = performHop(*state, multi, request, location);
        }
        {
            std::lock_guard lock(state->mutex);
            state->multi = nullptr;
        }
        curl_multi_cleanup(multi);
    }
    {
        std::lock_guard lock(state->mutex);
        state->result = std::move(result);
        state->done = true;
    }
    state->finished.notify_all();
    --g_liveExchanges;
}

} // namespace

std::optional<TransportResult> runExchange(TransportRequest request, WaitOptions options) {
    auto state = std::make_shared<ExchangeState>();
    ++g_liveExchanges;
    try {
        std::thread(runWorker, state, std::move(request)).detach();
    } catch (const std::system_error&) {
        --g_liveExchanges;
        return TransportResult{};
    }
    const auto deadline =
        options.limit ? std::optional(std::chrono::steady_clock::now() + *options.limit) : std::nullopt;
    std::unique_lock lock(state->mutex);
    const bool done = waitInSlices(
        lock, state->finished, [&] { return state->done; }, deadline, options.runHook);
    if (!done) {
        lock.unlock();
        abortExchange(*state);
        return std::nullopt;
    }
    return std::move(state->result);
}

int liveExchangeCount() {
    return g_liveExchanges.load();
}

} // namespace fenwright::web
