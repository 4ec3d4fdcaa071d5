/*
 * Runs a GET or POST page fetch from an HttpRequest. The address is normalised and split, and a
 * transport is built with completed page headers, the agent, the proxy and jar use. It then runs
 * under a deadline in seconds. After the outcome is mapped, cookies from the answer go to the jar
 * when the caller gave explicit cookies, and the requested outputs are filled. The body is then
 * converted as asked. fetchPage swaps a timed-out result for kTimeoutText.
 */
#include "text/encoding.h"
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

constexpr int kPageDefaultSeconds = 60;

TransportRequest pageTransport(const HttpRequest& request, const AddressParts& address) {
    const bool post = request.method == RequestMethod::Post;
    TransportRequest transport;
    transport.url = address.url;
    transport.verb = post ? "POST" : "GET";
    transport.sendBody = post;
    transport.body = request.postData;
    // The agent comes from the caller's headers through pageAgent.
    transport.agent = pageAgent(request.headers);
    transport.headerLines =
        headerTextLines(completePageHeaders(request.headers, request.url, post, request.postData, request.cookies));
    if (post && request.postData.empty()) {
        // an empty POST goes out without a Content-Length line
        transport.headerLines.emplace_back("Content-Length:");
    }
    transport.proxy = request.proxy;
    // The shared cookie jar is used only when the caller gave no cookies of their own.
    transport.useJar = text::trimBlanks(request.cookies).empty();
    transport.followRedirects = request.allowRedirect;
    transport.maxBodyBytes = request.maxBodyBytes;
    transport.fromPage = request.fromPage;
    return transport;
}

// Raw returns the body untouched. A converted body is cut at its first NUL, so "ab\0cd" gives
// "ab", and a body with no NUL is kept whole.
std::string convertedBody(const std::string& body, BodyConversion conversion) {
    std::string converted;
    switch (conversion) {
    case BodyConversion::Raw:
        return body;
    case BodyConversion::Utf8ToGbk:
        converted = text::utf8ToGbk(body);
        break;
    case BodyConversion::Big5ToSimplifiedGbk:
        converted = text::big5ToSimplifiedGbk(body);
        break;
    }
    return converted.substr(0, converted.find('\0'));
}

} // namespace

FetchResult fetchPageResult(HttpRequest& request) {
    if (text::trimBlanks(request.url).empty()) {
        return unsentFetch({});
    }
    if (!request.url.starts_with("http://") && !request.url.starts_with("https://")) {
        request.url.insert(0, "http://");
    }
    const std::optional<AddressParts> address = splitAddress(request.url, false);
    std::optional<TransportResult> result = TransportResult{};
    if (address) {
        // A timeout of zero or less means 60 s for the whole exchange.
        const int seconds = request.timeoutSeconds > 0 ? request.timeoutSeconds : kPageDefaultSeconds;
        result = runExchange(pageTransport(request, *address), {std::chrono::seconds(seconds), isUiThread()});
    }
    FetchResult fetched = fetchOutcome(result, address ? address->host : request.url);
    if (!result) {
        // no output after a timeout
        return fetched;
    }
    // An incomplete exchange is replaced by a fresh result, so the outputs below are filled from
    // that instead of a partial answer.
    if (!result->completed) {
        *result = TransportResult{};
    }
    if (address && !text::trimBlanks(request.cookies).empty()) {
        // with explicit cookies the jar is not attached, so the answer's cookies are stored here
        for (const std::string& cookie : setCookieValues(result->headerBlock)) {
            CookieJar::instance().addSetCookieLine(address->host, cookie);
        }
    }
    // Each output is written only when the caller engaged it beforehand.
    if (request.returnedHeaders) {
        request.returnedHeaders = result->headerBlock;
    }
    if (request.returnedCookies) {
        request.returnedCookies = pageCookieText(result->headerBlock);
    }
    fetched.body = convertedBody(fetched.body, request.conversion);
    return fetched;
}

// The rvalue overloads forward to the lvalue ones, so changes made to a temporary request are
// discarded.
FetchResult fetchPageResult(HttpRequest&& request) {
    return fetchPageResult(request);
}

std::string fetchPage(HttpRequest& request) {
    FetchResult fetched = fetchPageResult(request);
    // Only a timeout is turned into text. Other failures return whatever body fetchOutcome kept,
    // which is empty for an incomplete exchange and the server's body for HttpError.
    return fetched.failure == FetchFailure::Timeout ? std::string(kTimeoutText) : std::move(fetched.body);
}

std::string fetchPage(HttpRequest&& request) {
    return fetchPage(request);
}

} // namespace fenwright::web
