#include "media/picture_space_address.h"

#include <cstdio>

namespace fenwright::media {

std::string authorityOf(std::string_view host) {
    const std::size_t schemeEnd = host.find("://");
    const std::string_view authority = schemeEnd == std::string_view::npos ? host : host.substr(schemeEnd + 3);
    return std::string(authority.substr(0, authority.find('/')));
}

std::string withScheme(std::string_view host, std::string_view scheme) {
    return host.empty() ? std::string() : std::string(scheme) + "://" + authorityOf(host);
}

std::string cdnRefererAuthority(std::string_view imageCdnHost, int workerIndex) {
    std::string authority = authorityOf(imageCdnHost);
    const std::size_t firstDot = authority.find('.');
    if ((workerIndex == 1 || workerIndex == 2) && firstDot != std::string::npos && authority.front() != '[') {
        authority.insert(firstDot, workerIndex == 1 ? "01" : "02");
    }
    return authority;
}

std::string formEscaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            escaped += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            escaped += hex;
        }
    }
    return escaped;
}

} // namespace fenwright::media
