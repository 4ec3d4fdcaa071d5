#pragma once

#include "web/address_class.h"
#include "web/fetch_result.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One HTTP exchange as the transport performs it: what goes on the wire and what came back.
namespace fenwright::web {

// The bound of an answer whose request names none: far above any page, document or image the marketplace serves.
inline constexpr std::size_t kDefaultMaxBodyBytes = std::size_t{32} << 20;

struct TransportRequest {
    std::string url;          // absolute http or https address
    std::string verb = "GET"; // sent exactly as written
    bool sendBody = false;    // attach body (even an empty one)
    std::string body;
    std::string agent;                    // User-Agent unless the header lines carry one; empty: none
    std::vector<std::string> headerLines; // "Name: value" lines sent in this order
    std::string proxy;                    // "host:port"; empty: direct
    bool proxyForHttps = false;           // the proxy also carries https addresses
    std::string proxyUser;
    std::string proxyPassword;
    std::string userName; // credentials for a server that asks for them
    std::string password;
    bool useJar = false; // send the jar's cookies and store the response's
    bool followRedirects = true;
    std::chrono::milliseconds connectTimeout{0}; // 0: libcurl's default
    std::chrono::milliseconds stallTimeout{0};   // give up when no byte moves for this long; 0: never
    std::size_t maxBodyBytes = 0;                // a longer body ends the exchange unfinished; 0: kDefaultMaxBodyBytes
    // on a hop a redirect led to: the class of the address that answered with the redirect; only addresses it may
    // reach are connected to
    std::optional<AddressClass> redirectedFrom;
    // the address was read from a page or an answer: it may reach only what a redirect from the address that served
    // this thread's last page may reach
    bool fromPage = false;
};

struct TransportResult {
    bool completed = false;                     // a whole response arrived
    FetchFailure failure = FetchFailure::Other; // why it did not complete; None when it did
    long status = 0;
    std::string headerBlock; // raw header block of the final response, CR LF line ends, blank line included
    std::string body;
    std::string refusedHost; // the host of a redirect refused for its address or scheme (failure Refused)
};

} // namespace fenwright::web
