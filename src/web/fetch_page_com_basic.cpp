/*
 * Runs the simpler request-object fetch from an HttpRequestComBasic. The verb and referer get
 * defaults, and the address is split without adding a scheme. A fixed header set (Referer, Accept,
 * language, form content type, optional Cookie) is sent with per-phase timeouts under their summed
 * deadline. On a whole answer, only the cookie text is reported, by appending. Nothing is written
 * to the cookie jar here.
 */
#include "text/gbk_text.h"
#include "web/cookie_texts.h"
#include "web/fetch.h"
#include "web/fetch_com_common.h"
#include "web/fetch_outcome.h"
#include "web/transport_exchange.h"
#include "web/transport_headers.h"
#include "web/url_address.h"

namespace fenwright::web {
namespace {

constexpr int kComBasicDefaultSeconds = 15;
constexpr std::string_view kBasicAccept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
                                          "application/x-shockwave-flash, application/vnd.ms-excel, "
                                          "application/vnd.ms-powerpoint, application/msword, */*";

TransportRequest comBasicTransport(const HttpRequestComBasic& request, const AddressParts& address) {
    // Only the comparison upper-cases the verb. The verb itself goes out as the caller spelled it.
    TransportRequest transport = comObjectTransport(address.url, request.method, request.postData,
                                                    !request.postData.empty() || upperVerb(request.method) == "POST",
                                                    request.proxy, request.proxyUser, request.proxyPassword);
    HeaderList headers;
    // request.referer has already defaulted to the address, so this entry normally has a value.
    setHeader(headers, "Referer", request.referer);
    setHeader(headers, "Accept", kBasicAccept);
    setHeader(headers, "Accept-Language", "zh-cn");
    setHeader(headers, "Content-Type", "application/x-www-form-urlencoded");
    if (!request.cookies.empty()) {
        setHeader(headers, "Cookie", request.cookies);
    }
    transport.headerLines = headerListLines(headers);
    // A timeout of zero or less gives 15 s per phase, so 45 s overall.
    setPhaseTimeouts(transport, (request.timeoutSeconds > 0 ? request.timeoutSeconds : kComBasicDefaultSeconds) * 1000);
    transport.maxBodyBytes = request.maxBodyBytes;
    transport.fromPage = request.fromPage;
    return transport;
}

} // namespace

FetchResult fetchPageComBasicResult(HttpRequestComBasic& request) {
    if (request.method.empty()) {
        request.method = "GET";
    }
    // The referer default is written back into the caller's request.
    if (request.referer.empty()) {
        request.referer = request.url;
    }
    const std::optional<AddressParts> address = splitAddress(request.url, false);
    if (!address) {
        return unsentFetch(request.url);
    }
    TransportRequest transport = comBasicTransport(request, *address);
    const std::chrono::milliseconds limit = overallLimit(transport);
    const std::optional<TransportResult> result = runExchange(std::move(transport), {limit, isUiThread()});
    FetchResult fetched = fetchOutcome(result, address->host);
    if (!result || !result->completed) {
        return fetched;
    }
    if (request.returnedCookies) {
        // Received cookie text is appended to what the caller's string already holds, not written
        // over it.
        appendBasicCookieText(*request.returnedCookies, responseHeaderText(result->headerBlock));
    }
    return fetched;
}

FetchResult fetchPageComBasicResult(HttpRequestComBasic&& request) {
    return fetchPageComBasicResult(request);
}

std::string fetchPageComBasic(HttpRequestComBasic& request) {
    return fetchPageComBasicResult(request).body;
}

std::string fetchPageComBasic(HttpRequestComBasic&& request) {
    return fetchPageComBasic(request);
}

} // namespace fenwright::web
