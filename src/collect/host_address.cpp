/*
 * Splits a host setting by plain text search: the part after "://" up to the first '/' is the
 * authority. The host name is cut from it at ':' or, for a bracketed address, kept through ']'.
 */
#include "collect/host_address.h"

namespace fenwright::collect {

std::string hostAuthority(std::string_view host) {
    const std::size_t schemeEnd = host.find("://");
    std::string_view authority = schemeEnd == std::string_view::npos ? host : host.substr(schemeEnd + 3);
    authority = authority.substr(0, authority.find('/'));
    return std::string(authority);
}

std::string hostName(std::string_view host) {
    const std::string authority = hostAuthority(host);
    if (!authority.empty() && authority.front() == '[') {
        // "[::1]:8080" gives "[::1]".
        return authority.substr(0, authority.find(']') + 1);
    }
    return authority.substr(0, authority.find(':'));
}

std::string withScheme(std::string_view host, std::string_view scheme) {
    if (host.empty()) {
        return {};
    }
    return std::string(scheme) + "://" + hostAuthority(host);
}

} // namespace fenwright::collect
