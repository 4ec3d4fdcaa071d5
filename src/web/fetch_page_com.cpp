/*
 * Runs a fetch shaped like the request object, from an HttpRequestCom. The jar's cookies for the
 * address are merged with the caller's, and the verb is upper-cased. A transport is built with
 * phase timeouts and a header set (Cookie first, then the caller's or default header text). The
 * exchange runs under the summed limit of its phases. On a whole answer the header text, cookies
 * and location are reported back, the answer's cookies are merged into request.cookies and stored
 * in the jar, and the body is returned.
 */
#include "text/gbk_text.h"
#include "web/cookie_jar.h"
#include "web/cookie_texts.h"
#include "web/cookies.h"
#include "web/fetch.h"
#include "web/fetch_com_common.h"
#include "web/fetch_outcome.h"
#include "web/transport_exchange.h"
#include "web/transport_headers.h"
#include "web/url_address.h"

#include <utility>

namespace fenwright::web {
namespace {

constexpr int kComDefaultSeconds = 15;

// Used when the caller gives no header text. The Referer is the request's own address.
std::string defaultComHeaders(std::string_view address) {
    return "Referer: " + std::string(address) +
           "\r\nAccept-Language: zh-cn\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1)\r\nAccept: "
           "image/jpeg, application/x-ms-application, image/gif, application/xaml+xml, image/pjpeg, "
           "application/x-ms-xbap, application/x-shockwave-flash, application/vnd.ms-excel, "
           "application/vnd.ms-powerpoint, application/msword, */*\r\nContent-Type: application/x-www-form-urlencoded";
}

// Each line holding ":" is one header, split at its first ":".
void addHeaderText(HeaderList& headers, std::string_view text) {
    // Text without any CR LF is taken as a single line. Splitting at the first ":" keeps "Host:
    // a:80" as name "Host" and value "a:80".
    const std::vector<std::string> lines = text.find("\r\n") != std::string_view::npos
                                               ? text::splitText(text, "\r\n")
                                               : std::vector<std::string>{std::string(text)};
    for (const std::string& line : lines) {
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            setHeader(headers, std::string_view(line).substr(0, colon), std::string_view(line).substr(colon + 1));
        }
    }
}

// The value of the last "Location:" line; empty when there is none.
std::string locationOf(std::string_view headerText) {
    constexpr std::string_view kMarker = "Location:";
    std::string location;
    // The marker may appear anywhere in a line. Each match overwrites the earlier one, so the last
    // one wins.
    for (const std::string& line : text::splitText(headerText, "\r\n")) {
        const std::size_t at = text::findText(line, kMarker, 0, true);
        if (at != text::kNotFound) {
            location = text::trimBlanks(std::string_view(line).substr(at + kMarker.size()));
        }
    }
    return location;
}

TransportRequest comTransport(HttpRequestCom& request, const AddressParts& address) {
    // postBytes takes precedence over postData when both are set. A body also goes out for a POST
    // with nothing to send.
    std::string body = request.postBytes.empty() ? request.postData : request.postBytes;
    const bool sendBody = !body.empty() || request.method == "POST";
    TransportRequest transport = comObjectTransport(address.url, request.method, std::move(body), sendBody,
                                                    request.proxy, request.proxyUser, request.proxyPassword);
    transport.followRedirects = !request.noRedirect;
    transport.maxBodyBytes = request.maxBodyBytes;
    transport.fromPage = request.fromPage;
    // A timeout of 1 keeps the object defaults (60 s + 2×30 s = 120 s overall). A value of 2 or
    // more is used per phase, so 20 gives a 60 s overall limit. A value of 0 or less gives 15 s
    // per phase, for 45 s overall.
    if (request.timeoutSeconds != 1) {
        setPhaseTimeouts(transport, (request.timeoutSeconds >= 2 ? request.timeoutSeconds : kComDefaultSeconds) * 1000);
    } else {
        setPhaseTimeouts(transport, 0);
    }
    // The default headers are written back into the caller's request.
    if (request.headers.empty()) {
        request.headers = defaultComHeaders(request.url);
    }
    HeaderList headers;
    // The Cookie entry goes in first. A "Cookie:" line in the header text then replaces its value
    // in place instead of adding a second one.
    if (!request.cookies.empty()) {
        setHeader(headers, "Cookie", request.cookies);
    }
    addHeaderText(headers, request.headers);
    transport.headerLines = headerListLines(headers);
    return transport;
}

} // namespace

FetchResult fetchPageComResult(HttpRequestCom& request) {
    // Only an address not starting with "http" gets the prefix.
    if (!request.url.starts_with("http")) {
        request.url.insert(0, "http://");
    }
    const std::optional<AddressParts> address = splitAddress(request.url, false);
    if (!address) {
        return unsentFetch(request.url);
    }
    // The normalised verb is written back into the caller's request.
    request.method = request.method.empty() ? "GET" : upperVerb(request.method);
    // the jar's plain reading for this address alone: its domain, host-only flag, path and secure flag decide
    std::string merged = CookieJar::instance().cookiesFor(address->url, false);
    // The merged set replaces request.cookies, and that is what comTransport sends.
    mergeCookies(merged, request.cookies);
    request.cookies = merged;

    TransportRequest transport = comTransport(request, *address);
    const std::chrono::milliseconds limit = overallLimit(transport);
    const std::optional<TransportResult> result = runExchange(std::move(transport), {limit, isUiThread()});
    FetchResult fetched = fetchOutcome(result, address->host);
    // A timeout or an incomplete exchange leaves the outputs, request.cookies and the jar
    // untouched.
    if (!result || !result->completed) {
        return fetched;
    }
    const std::string headerText = responseHeaderText(result->headerBlock);
    std::string responseCookies = comCookieText(headerText);
    if (request.returnedHeaders) {
        request.returnedHeaders = headerText;
    }
    if (request.returnedCookies) {
        request.returnedCookies = responseCookies;
    }
    // request.cookies then carries the cookies sent plus those just received, ready for a
    // follow-up request.
    mergeCookies(request.cookies, responseCookies);
    // the answer's cookies are kept as the host set them; no text of this request reaches another host
    for (const std::string& cookie : setCookieValues(result->headerBlock)) {
        CookieJar::instance().addSetCookieLine(address->host, cookie);
    }
    if (request.location) {
        const std::string location = locationOf(headerText);
        // When there is no Location line, the caller gets the whole header text.
        request.location = location.empty() ? headerText : location;
    }
    return fetched;
}

FetchResult fetchPageComResult(HttpRequestCom&& request) {
    return fetchPageComResult(request);
}

std::string fetchPageCom(HttpRequestCom& request) {
    // The body comes back whatever the failure, and it is empty after a timeout.
    return fetchPageComResult(request).body;
}

std::string fetchPageCom(HttpRequestCom&& request) {
    return fetchPageCom(request);
}

} // namespace fenwright::web
