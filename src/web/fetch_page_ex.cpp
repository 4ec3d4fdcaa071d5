/*
 * Runs the extended page fetch from an HttpRequestEx. Only GET, POST or an empty verb are
 * accepted. The transport carries an optional Cookie line before the completed headers, a proxy
 * and credentials kept only when not blank, and jar use when no cookies are given. It runs for a
 * deadline in seconds and may run the wait hook on request. On a whole answer the received cookies
 * may go to the jar, and the raw header block and cookie text are reported.
 */
#include "text/gbk_text.h"
#include "web/cookie_jar.h"
#include "web/cookie_texts.h"
#include "web/fetch.h"
#include "web/fetch_outcome.h"
#include "web/transport_exchange.h"
#include "web/transport_headers.h"
#include "web/url_address.h"

namespace fenwright::web {
namespace {

constexpr int kPageExDefaultSeconds = 90;

// Only spaces and tabs are removed. The result decides whether the proxy counts as blank, and a
// non-blank proxy is still passed through verbatim.
std::string withoutBlanks(std::string_view text) {
    std::string kept;
    for (char c : text) {
        if (c != ' ' && c != '\t') {
            kept += c;
        }
    }
    return kept;
}

TransportRequest pageExTransport(const HttpRequestEx& request, const AddressParts& address, bool post) {
    const bool explicitCookies = !text::trimBlanks(request.cookies).empty();
    // A body is sent only for a POST with data, so an empty POST goes out without one.
    const bool postWithBody = post && !request.postData.empty();
    TransportRequest transport;
    transport.url = address.url;
    // The verb is passed as the caller spelled it; only the validation upper-cases it.
    transport.verb = request.method.empty() ? "GET" : request.method;
    transport.sendBody = postWithBody;
    transport.body = request.postData;
    transport.agent = std::string(kPageExAgent);
    // The caller's Cookie line precedes the completed header lines.
    if (explicitCookies) {
        transport.headerLines.push_back("Cookie: " + request.cookies);
    }
    for (std::string& line :
         headerTextLines(completePageExHeaders(request.headers, request.url, postWithBody, request.postData.size()))) {
        transport.headerLines.push_back(std::move(line));
    }
    transport.proxy = withoutBlanks(request.proxy).empty() ? std::string() : request.proxy;
    transport.userName = text::trimBlanks(request.userName).empty() ? std::string() : request.userName;
    transport.password = text::trimBlanks(request.password).empty() ? std::string() : request.password;
    transport.useJar = !explicitCookies;
    transport.maxBodyBytes = request.maxBodyBytes;
    transport.fromPage = request.fromPage;
    return transport;
}

} // namespace

FetchResult fetchPageExResult(HttpRequestEx& request) {
    const std::string verb = upperVerb(request.method);
    const bool post = verb == "POST";
    const std::optional<AddressParts> address = splitAddress(request.url, true);
    const std::string host = address ? address->host : request.url;
    // Any verb other than GET or POST is refused before the address is looked at. An empty verb
    // passes and is sent as GET.
    if (!post && !verb.empty() && verb != "GET") {
        return unsentFetch(host);
    }
    if (!address) {
        return unsentFetch(host);
    }
    // A timeout of zero or less means 90 s for the whole exchange.
    const int seconds = request.timeoutSeconds > 0 ? request.timeoutSeconds : kPageExDefaultSeconds;
    const std::optional<TransportResult> result =
        runExchange(pageExTransport(request, *address, post),
                    {std::chrono::seconds(seconds), request.pumpMessages || isUiThread()});
    FetchResult fetched = fetchOutcome(result, host);
    if (!result || !result->completed) {
        return fetched;
    }
    // Storing the received cookies needs both keepCookies and explicit cookies. Without explicit
    // cookies the jar is already attached to the exchange.
    if (request.keepCookies && !text::trimBlanks(request.cookies).empty()) {
        for (const std::string& cookie : setCookieValues(result->headerBlock)) {
            CookieJar::instance().addSetCookieLine(address->host, cookie);
        }
    }
    if (request.returnedHeaders) {
        // The whole header block is returned unfiltered, status line included.
        request.returnedHeaders = result->headerBlock;
    }
    if (request.returnedCookies) {
        request.returnedCookies = pageExCookieText(result->headerBlock);
    }
    return fetched;
}

FetchResult fetchPageExResult(HttpRequestEx&& request) {
    return fetchPageExResult(request);
}

std::string fetchPageEx(HttpRequestEx& request) {
    return fetchPageExResult(request).body;
}

std::string fetchPageEx(HttpRequestEx&& request) {
    return fetchPageEx(request);
}

} // namespace fenwright::web
