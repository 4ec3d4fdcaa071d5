#include "web/transport_exchange.h"

#include "web/awaiting_work.h"
#include "web/curl_easy_setup.h"
#include "web/exchange_set.h"
#include "web/exchange_state.h"
#include "web/exchange_threads.h"
#include "web/fetch_wait_slices.h"
#include "web/net_config.h"
#include "web/net_config_trust.h"
#include "web/transport_redirect.h"
#include "web/url_address.h"

#include <algorithm>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <utility>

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

// Whether the request of easy has gone out whole, so that only the answer is awaited.
bool requestSent(CURL* easy) {
    long sent = 0;
    return curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &sent) == CURLE_OK && sent > 0;
}

// How the transfer ended: None when it completed; Cancelled when it was aborted or its deadline passed (then
// state.timedOut). Runs on the caller's thread in short polls; with a hook, the hook runs between slices. The
// thread's awaiting work runs once the request is out.
FetchFailure driveTransfer(ExchangeState& state, CURLM* multi, CURL* easy) {
    int running = 1;
    while (!state.aborted) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            return FetchFailure::Other;
        }
        if (running == 0) {
            break;
        }
        if (AwaitingWork::pending() && requestSent(easy)) {
            AwaitingWork::runPending();
            continue;
        }
        auto wait = state.hook ? kWaitSlice : std::chrono::milliseconds(kPollMilliseconds);
        if (state.deadline) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= *state.deadline) {
                state.timedOut = true;
                return FetchFailure::Cancelled;
            }
            wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(*state.deadline - now));
        }
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
        if (state.hook && !state.aborted) {
            (*state.hook)();
        }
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

// The calling thread's multi handle, kept between requests so its connections are reused; a request made while
// the thread's handle is in use (from the wait hook) gets one of its own for the time being.
class MultiLease {
public:
    MultiLease() : m_generation(netConfigGeneration()), m_multi(idle().release(m_generation)) {
        if (m_multi == nullptr) {
            m_multi = curl_multi_init();
        }
    }
    ~MultiLease() {
        if (m_multi != nullptr && !idle().keep(m_multi, m_generation)) {
            curl_multi_cleanup(m_multi);
        }
    }
    MultiLease(const MultiLease&) = delete;
    MultiLease& operator=(const MultiLease&) = delete;
    CURLM* get() const { return m_multi; }

private:
    struct Idle {
        CURLM* multi = nullptr;
        std::uint64_t generation = 0; // the configuration its connections were made under
        ~Idle() { drop(); }
        void drop() {
            if (multi != nullptr) {
                curl_multi_cleanup(std::exchange(multi, nullptr));
            }
        }
        // connections made under another trust or other addresses are not reused
        CURLM* release(std::uint64_t current) {
            if (generation != current) {
                drop();
            }
            return std::exchange(multi, nullptr);
        }
        bool keep(CURLM* returned, std::uint64_t madeUnder) {
            if (multi != nullptr) {
                return false;
            }
            multi = returned;
            generation = madeUnder;
            return true;
        }
    };
    static Idle& idle() {
        thread_local Idle kept;
        return kept;
    }
    std::uint64_t m_generation;
    CURLM* m_multi = nullptr;
};

// The class of a host known without a name lookup: a numeric address or one the [NET] resolve entries give.
std::optional<AddressClass> knownHostClass(const AddressParts& address) {
    if (std::optional<AddressClass> numeric = classifyAddressText(address.host)) {
        return numeric;
    }
    const std::string prefix = address.host + ":" + std::to_string(address.port) + ":";
    for (const std::string& entry : netConfig().resolve) {
        if (startsWithNoCase(entry, prefix)) {
            const std::string first = entry.substr(prefix.size(), entry.find(',', prefix.size()) - prefix.size());
            return classifyAddressText(first);
        }
    }
    return std::nullopt;
}

// The class of the address that answered a hop: the connection's own, or through a proxy the host's as far as it
// is known (an unknown one counts as public, which allows the least).
AddressClass answeringClass(CURL* easy, bool viaProxy, const TransportRequest& request) {
    if (!viaProxy) {
        char* ip = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip != nullptr) {
            if (std::optional<AddressClass> found = classifyAddressText(ip)) {
                return *found;
            }
        }
    }
    const std::optional<AddressParts> address = splitAddress(request.url, false);
    const std::optional<AddressClass> known = address ? knownHostClass(*address) : std::nullopt;
    return known.value_or(AddressClass::Public);
}

TransportResult refusedRedirect(std::string host) {
    TransportResult result;
    result.failure = FetchFailure::Refused;
    result.refusedHost = std::move(host);
    return result;
}

// One hop on the exchange's multi handle; the address a redirect points to goes into location, the class of the
// address that answered into answeredFrom.
TransportResult performHop(ExchangeState& state, CURLM* multi, const TransportRequest& request, std::string& location,
                           AddressClass& answeredFrom) {
    TransportResult result;
    CurlEasy easy(request, result);
    if (easy.handle() == nullptr || curl_multi_add_handle(multi, easy.handle()) != CURLM_OK) {
        return result;
    }
    result.failure = driveTransfer(state, multi, easy.handle());
    result.completed = result.failure == FetchFailure::None;
    curl_easy_getinfo(easy.handle(), CURLINFO_RESPONSE_CODE, &result.status);
    char* redirect = nullptr;
    curl_easy_getinfo(easy.handle(), CURLINFO_REDIRECT_URL, &redirect);
    location = redirect != nullptr ? redirect : "";
    answeredFrom = answeringClass(easy.handle(), easy.viaProxy(), request);
    curl_multi_remove_handle(multi, easy.handle());
    if (easy.refusedAddress()) {
        const std::optional<AddressParts> address = splitAddress(request.url, false);
        return refusedRedirect(address ? address->host : request.url);
    }
    return result;
}

bool isRedirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// An address that may not be reached from one of class `from`: a scheme other than http and https, or a known
// address of a class it may not lead to. Judged before anything connects; the socket guard judges the rest.
std::optional<TransportResult> refusedAddress(const std::string& address, AddressClass from) {
    if (!startsWithNoCase(address, "http://") && !startsWithNoCase(address, "https://")) {
        return refusedRedirect(address.substr(0, address.find(':')) + ":");
    }
    const std::optional<AddressParts> next = splitAddress(address, false);
    const std::optional<AddressClass> known = next ? knownHostClass(*next) : std::nullopt;
    if (known && !redirectMayReach(from, *known)) {
        return refusedRedirect(next->host);
    }
    return std::nullopt;
}

// A redirect that may not be followed.
std::optional<TransportResult> refusedHop(const TransportRequest& request, long status, const std::string& location,
                                          AddressClass answeredFrom) {
    if (!request.followRedirects || !isRedirectStatus(status) || location.empty()) {
        return std::nullopt;
    }
    return refusedAddress(location, answeredFrom);
}

// The class of the address that answered this thread's last request for a page: what the addresses read from that
// page are judged against. A worker reads an item's pages, then the pictures they name, on one thread.
std::optional<AddressClass>& pageOrigin() {
    thread_local std::optional<AddressClass> origin;
    return origin;
}

TransportResult performExchange(ExchangeState& state, TransportRequest request) {
    const bool fromPage = request.fromPage;
    if (fromPage) {
        // a thread that has read no page counts as on a public one, which allows the least
        const AddressClass origin = pageOrigin().value_or(AddressClass::Public);
        if (std::optional<TransportResult> refused = refusedAddress(request.url, origin)) {
            return std::move(*refused);
        }
        request.redirectedFrom = origin;
    }
    TransportResult result;
    const MultiLease lease;
    CURLM* multi = lease.get();
    if (multi == nullptr) {
        return result;
    }
    {
        std::lock_guard lock(state.mutex);
        state.multi = multi;
    }
    std::string location;
    AddressClass answeredFrom = AddressClass::Public;
    result = performHop(state, multi, request, location, answeredFrom);
    for (int hop = 0; hop < kMaxRedirects && result.completed && !state.aborted; ++hop) {
        if (std::optional<TransportResult> refused = refusedHop(request, result.status, location, answeredFrom)) {
            result = std::move(*refused);
            break;
        }
        std::optional<TransportRequest> next = redirectedRequest(request, result.status, location);
        if (!next) {
            break;
        }
        request = std::move(*next);
        request.redirectedFrom = answeredFrom;
        result = performHop(state, multi, request, location, answeredFrom);
    }
    {
        std::lock_guard lock(state.mutex);
        state.multi = nullptr;
    }
    if (!fromPage && result.completed) {
        pageOrigin() = answeredFrom;
    }
    return result;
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
    if (!ExchangeThreads::instance().enter(state)) {
        if (state->token) {
            state->token->remove(state.get());
        }
        // the program is winding down its exchanges
        return cancelledResult();
    }
    if (options.limit) {
        state->deadline = std::chrono::steady_clock::now() + *options.limit;
    }
    state->hook = options.runHook ? currentWaitHook() : nullptr;
    TransportResult result = performExchange(*state, std::move(request));
    if (state->token) {
        state->token->remove(state.get());
    }
    ExchangeThreads::instance().leave(state.get());
    if (state->timedOut) {
        return std::nullopt;
    }
    if (!result.completed && state->aborted) {
        return cancelledResult();
    }
    return result;
}

int liveExchangeCount() {
    return ExchangeThreads::instance().liveCount();
}

bool windDownExchanges(std::chrono::milliseconds limit) {
    const bool ended = ExchangeThreads::instance().windDown(limit);
    awaitTrustWarmUp();
    return ended;
}

} // namespace fenwright::web
