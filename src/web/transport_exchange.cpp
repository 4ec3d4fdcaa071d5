#include "web/transport_exchange.h"

#include "web/curl_easy_setup.h"
#include "web/exchange_set.h"
#include "web/exchange_state.h"
#include "web/exchange_threads.h"
#include "web/fetch_wait_slices.h"
#include "web/transport_redirect.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace fenwright::web {
namespace {

constexpr int kPollMilliseconds = 1000;

FetchFailure failureOf(CURLcode code) {
    switch (code) {
    case CURLE_OK:
        return FetchFailure::None;
    case CURLE_COULDNT_CONNECT:
        return FetchFailure::Refused;
    case CURLE_OPERATION_TIMEDOUT:
        return FetchFailure::Timeout;
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_WRITE_ERROR: // only the body bound refuses bytes
        return FetchFailure::TooLarge;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
        return FetchFailure::Tls;
    default:
        return FetchFailure::Other;
    }
}

// How the transfer ended: None when it completed; Cancelled when it was aborted.
FetchFailure driveTransfer(ExchangeState& state, CURLM* multi) {
    int running = 1;
    while (!state.aborted) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            return FetchFailure::Other;
        }
        if (running == 0) {
            break;
        }
        curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }
    if (running != 0) {
        // aborted while the transfer was still running
        return FetchFailure::Cancelled;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE) {
            return failureOf(message->data.result);
        }
    }
    return FetchFailure::Other;
}

// One hop on the exchange's multi handle; the address a redirect points to goes into location.
TransportResult performHop(ExchangeState& state, CURLM* multi, const TransportRequest& request, std::string& location) {
    TransportResult result;
    CurlEasy easy(request, result);
    if (easy.handle() == nullptr || curl_multi_add_handle(multi, easy.handle()) != CURLM_OK) {
        return result;
    }
    result.failure = driveTransfer(state, multi);
    result.completed = result.failure == FetchFailure::None;
    curl_easy_getinfo(easy.handle(), CURLINFO_RESPONSE_CODE, &result.status);
    char* redirect = nullptr;
    curl_easy_getinfo(easy.handle(), CURLINFO_REDIRECT_URL, &redirect);
    location = redirect != nullptr ? redirect : "";
    curl_multi_remove_handle(multi, easy.handle());
    return result;
}

TransportResult performExchange(ExchangeState& state, TransportRequest request) {
    TransportResult result;
    CURLM* multi = curl_multi_init();
    if (multi == nullptr) {
        return result;
    }
    {
        std::lock_guard lock(state.mutex);
        state.multi = multi;
    }
    std::string location;
    result = performHop(state, multi, request, location);
    for (int hop = 0; hop < kMaxRedirects && result.completed && !state.aborted; ++hop) {
        std::optional<TransportRequest> next = redirectedRequest(request, result.status, location);
        if (!next) {
            break;
        }
        request = std::move(*next);
        result = performHop(state, multi, request, location);
    }
    {
        std::lock_guard lock(state.mutex);
        state.multi = nullptr;
    }
    curl_multi_cleanup(multi);
    return result;
}

void runWorker(const std::shared_ptr<ExchangeState>& state, TransportRequest& request) {
    TransportResult result = performExchange(*state, std::move(request));
    {
        std::lock_guard lock(state->mutex);
        state->result = std::move(result);
        state->done = true;
    }
    state->finished.notify_all();
    if (state->token) {
        state->token->remove(state.get());
    }
}

TransportResult cancelledResult() {
    TransportResult result;
    result.failure = FetchFailure::Cancelled;
    return result;
}

} // namespace

std::optional<TransportResult> runExchange(TransportRequest request, WaitOptions options) {
    auto state = std::make_shared<ExchangeState>();
    state->token = currentExchangeSet();
    if (state->token && !state->token->add(state)) {
        // the caller's token was cancelled: nothing goes out
        return cancelledResult();
    }
    const bool launched = ExchangeThreads::instance().launch(
        state, [state, request = std::move(request)]() mutable { runWorker(state, request); });
    if (!launched) {
        if (state->token) {
            state->token->remove(state.get());
        }
        // the program is winding down its exchanges
        return cancelledResult();
    }
    const auto deadline =
        options.limit ? std::optional(std::chrono::steady_clock::now() + *options.limit) : std::nullopt;
    std::unique_lock lock(state->mutex);
    const bool ended = waitInSlices(
        lock, state->finished, [&] { return state->done || state->cancelled; }, deadline, options.runHook);
    if (!ended) {
        lock.unlock();
        state->abort(false);
        return std::nullopt;
    }
    if (!state->done) {
        // cancelled: the exchange winds down on its own
        return cancelledResult();
    }
    return std::move(state->result);
}

int liveExchangeCount() {
    return ExchangeThreads::instance().liveCount();
}

bool windDownExchanges(std::chrono::milliseconds limit) {
    return ExchangeThreads::instance().windDown(limit);
}

} // namespace fenwright::web
