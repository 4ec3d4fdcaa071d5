#pragma once

#include "web/fetch_result.h"
#include "web/fetch_wait.h"
#include "web/net_config.h"

#include <optional>
#include <string>
#include <string_view>

// The four request operations every page, service, image and upload goes through. Each performs one HTTP
// exchange; its ...Result form returns a FetchResult (status, failure kind, body, host), the plain form the response
// body as bytes (empty on failure). Members marked in/out are rewritten;
// an optional output is written only when the caller engaged it (asked for it) and the exchange gave a result.
// Every operation may be called from any thread at the same time.
namespace fenwright::web {

// fetchPage's body when its deadline passed (GBK).
inline constexpr std::string_view kTimeoutText =
    "超时返回，指定网站不能访问，或者你的网络出现问题，你可以把参数中的＂超时返回＂的值设置长一些。";

enum class RequestMethod { Get, Post };

// Addresses read from pages: an address read from a page or an answer (a picture, a description, an upload's answer) is
// judged before any connect as a redirect from the address that answered the calling thread's last request for a page
// (one not itself read from a page) would be: from a public page no loopback, private, link-local, multicast or
// reserved address, in any spelling. A thread that has read no page yet counts as on a public one. Refused
// addresses fail as FetchFailure::Refused naming the host.

// What fetchPage does to the answer's bytes before returning them; a converted body ends at its first NUL.
enum class BodyConversion { Raw, Utf8ToGbk, Big5ToSimplifiedGbk };

// Parameters of fetchPage, in the order and with the defaults of the operation.
struct HttpRequest {
    std::string url{}; // in/out: receives "http://" in front when it has no scheme
    RequestMethod method = RequestMethod::Get;
    std::string proxy{};                          // "host:port" for plain HTTP; empty: direct
    std::string headers{};                        // extra header lines separated by CR LF
    std::string postData{};                       // body bytes (POST only)
    std::string cookies{};                        // explicit Cookie text; empty: the cookie jar's cookies
    int timeoutSeconds = 60;                      // overall deadline; 0 or less also means 60
    std::optional<std::string> returnedHeaders{}; // out: the raw response header block
    BodyConversion conversion = BodyConversion::Raw;
    std::optional<std::string> returnedCookies{}; // out: "a=1;b=2;"
    bool allowRedirect = true;
    std::size_t maxBodyBytes = 0; // a longer answer counts as no answer; 0: 32 MiB
    bool fromPage = false;        // the address was read from a page or answer (see "Addresses read from pages")
};

// Parameters of fetchPageEx.
struct HttpRequestEx {
    std::string url{};                            // "http://" may be omitted
    std::string method = "GET";                   // sent as written; only GET and POST (any case) are sent
    std::string postData{};                       // body (POST only)
    std::string cookies{};                        // explicit Cookie text; empty: the cookie jar's cookies
    std::optional<std::string> returnedCookies{}; // out: "a=1; b=2"
    std::string proxy{};                          // "host:port"; empty or blank: direct
    int timeoutSeconds = 90;                      // how long to wait; 0 or less also means 90
    bool pumpMessages = false;                    // run the wait hook while waiting
    std::string headers{};                        // extra header lines separated by CR LF
    std::string userName{};                       // credentials for a server that asks for them
    std::string password{};
    std::optional<std::string> returnedHeaders{}; // out: the raw response header block
    bool keepCookies = false;                     // store the response cookies in the jar even with explicit cookies
    std::size_t maxBodyBytes = 0;                 // a longer answer counts as no answer; 0: 32 MiB
    bool fromPage = false; // the address was read from a page or answer (see "Addresses read from pages")
};

// Parameters of fetchPageCom.
struct HttpRequestCom {
    std::string url{};                            // in/out: "http://" in front unless it begins with "http"
    std::string method = "GET";                   // in/out: upper-cased; empty becomes "GET"
    std::string postData{};                       // body when postBytes is empty
    std::string cookies{};                        // in/out: merged with the jar's cookies, then with the response's
    std::optional<std::string> returnedCookies{}; // out: "a=1; b=2; "
    std::string headers{};                        // in/out: empty receives the default header block
    std::optional<std::string> location{};        // out: the Location value, else the whole header text
    bool noRedirect = false;
    std::size_t maxBodyBytes = 0; // a longer answer counts as no answer; 0: 32 MiB
    int timeoutSeconds =
        15; // per phase (the whole exchange: connect + 2 phases); 0 or less means 15; 1 keeps the defaults
    std::optional<std::string> returnedHeaders{}; // out: the response header lines
    std::string postBytes{};                      // body sent instead of postData when not empty
    std::string proxy{};                          // "host:port"
    std::string proxyUser{};
    std::string proxyPassword{};
    std::string proxyCredentialExtra{};
    bool fromPage = false; // the address was read from a page or answer (see "Addresses read from pages")
};

// Parameters of fetchPageComBasic.
struct HttpRequestComBasic {
    std::string url{};                            // used unchanged
    std::string method = "GET";                   // in/out: empty becomes "GET"
    std::string postData{};                       // body given to the send
    std::string cookies{};                        // sent as the Cookie header when not empty
    std::optional<std::string> returnedCookies{}; // in/out: the response cookies appended, "; " between pieces
    std::string proxy{};                          // "host:port"
    int timeoutSeconds = 15;                      // per phase (the whole exchange: connect + 2 phases); 0 or less: 15
    std::string proxyUser{};
    std::string proxyPassword{};
    std::string referer{};        // in/out: empty receives the address
    std::size_t maxBodyBytes = 0; // a longer answer counts as no answer; 0: 32 MiB
    bool fromPage = false;        // the address was read from a page or answer (see "Addresses read from pages")
};

// One exchange on its own thread, bounded by the deadline.
[[nodiscard]] FetchResult fetchPageResult(HttpRequest& request);
[[nodiscard]] FetchResult fetchPageResult(HttpRequest&& request);
[[nodiscard]] FetchResult fetchPageExResult(HttpRequestEx& request);
[[nodiscard]] FetchResult fetchPageExResult(HttpRequestEx&& request);
// One exchange in step with the cookie jar for the site's domain.
[[nodiscard]] FetchResult fetchPageComResult(HttpRequestCom& request);
[[nodiscard]] FetchResult fetchPageComResult(HttpRequestCom&& request);
// One exchange with a fixed header set.
[[nodiscard]] FetchResult fetchPageComBasicResult(HttpRequestComBasic& request);
[[nodiscard]] FetchResult fetchPageComBasicResult(HttpRequestComBasic&& request);

// The body of fetchPageResult; kTimeoutText when it timed out.
std::string fetchPage(HttpRequest& request);
std::string fetchPage(HttpRequest&& request);
// The body of fetchPageExResult.
std::string fetchPageEx(HttpRequestEx& request);
std::string fetchPageEx(HttpRequestEx&& request);
// The body of fetchPageComResult.
std::string fetchPageCom(HttpRequestCom& request);
std::string fetchPageCom(HttpRequestCom&& request);
// The body of fetchPageComBasicResult.
std::string fetchPageComBasic(HttpRequestComBasic& request);
std::string fetchPageComBasic(HttpRequestComBasic&& request);

} // namespace fenwright::web
