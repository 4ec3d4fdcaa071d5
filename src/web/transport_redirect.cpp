#include "web/transport_redirect.h"

#include "web/url_address.h"

#include <algorithm>

namespace fenwright::web {
namespace {

bool namesHeader(const std::string& line, std::string_view name) {
    return startsWithNoCase(line, std::string(name) + ":");
}

} // namespace

std::optional<TransportRequest> redirectedRequest(const TransportRequest& request, long status,
                                                  const std::string& location) {
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    const std::optional<AddressParts> next = splitAddress(location, false);
    if (!request.followRedirects || !redirect || !next) {
        return std::nullopt;
    }
    TransportRequest hop = request;
    hop.url = next->url;
    // as browsers do: 301, 302 and 303 turn a request with a body into a GET without one
    if (request.sendBody && status != 307 && status != 308) {
        hop.verb = "GET";
        hop.sendBody = false;
        hop.body.clear();
        std::erase_if(hop.headerLines, [](const std::string& line) {
            return namesHeader(line, "Content-Length") || namesHeader(line, "Content-Type");
        });
    }
    const std::optional<AddressParts> previous = splitAddress(request.url, false);
    if (!previous || previous->host != next->host) {
        // explicit credentials and cookies stay with the host they were meant for
        std::erase_if(hop.headerLines, [](const std::string& line) {
            return namesHeader(line, "Cookie") || namesHeader(line, "Authorization");
        });
        hop.userName.clear();
        hop.password.clear();
    }
    return hop;
}

} // namespace fenwright::web
