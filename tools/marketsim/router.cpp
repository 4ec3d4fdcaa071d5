/*
 * Routes page requests to handlers registered per role and path prefix, and decodes query
 * parameters for them. dispatch scans every route and keeps the longest prefix that matches the
 * request's role and path. When no route matches, it falls back to the 404 page.
 */
#include "marketsim/router.h"

#include <cctype>
#include <cstdlib>

namespace marketsim {
namespace {

std::string percentDecoded(const std::string& text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // This is form-style decoding: '+' becomes a space, and a '%' followed by two hex digits
        // becomes that byte. A '%' without two hex digits after it is kept as it is.
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            decoded += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

} // namespace

std::string PageRequest::param(const std::string& name) const {
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) {
            end = query.size();
        }
        const std::string pair = query.substr(start, end - start);
        const auto equals = pair.find('=');
        // Names are compared undecoded and the first matching pair wins. A bare "flag" with no '='
        // yields an empty value, just as an absent parameter does.
        if (pair.substr(0, equals) == name) {
            return equals == std::string::npos ? "" : percentDecoded(pair.substr(equals + 1));
        }
        start = end + 1;
    }
    return {};
}

std::string PageRequest::urlOf(const std::string& hostName, bool https) const {
    return std::string(https ? "https://" : "http://") + hostName + ":" + std::to_string(port);
}

void Router::add(const std::string& role, const std::string& pathPrefix, PageHandler handler) {
    m_routes.push_back(Route{role, pathPrefix, std::move(handler)});
}

CannedResponse Router::dispatch(const PageRequest& request) const {
    const Route* best = nullptr;
    for (const auto& route : m_routes) {
        // rfind(prefix, 0) == 0 is a starts-with test, and the strict > keeps the earlier route
        // when two prefixes of equal length match.
        if (route.role == request.role && request.path.rfind(route.prefix, 0) == 0 &&
            (best == nullptr || route.prefix.size() > best->prefix.size())) {
            best = &route;
        }
    }
    return best ? best->handler(request) : notFoundPage();
}

CannedResponse notFoundPage() {
    return htmlPage("<html><head><title>404 Not Found</title></head><body><h1>404 Not Found</h1></body></html>", 404);
}

CannedResponse htmlPage(std::string body, int status) {
    CannedResponse response;
    response.status = status;
    response.headers = {{"Content-Type", "text/html; charset=GBK"}};
    response.body = std::move(body);
    return response;
}

} // namespace marketsim
