/*
 * Helpers for picture-space and image-CDN addresses. They reduce a host setting to its authority
 * and put a scheme back on it, derive per-worker referer hosts, test whether an address lies in
 * the CDN's domain, and percent-escape form values.
 */
#include "media/picture_space_address.h"

#include "web/url_address.h"

#include <cstdio>
#include <optional>

namespace fenwright::media {

std::string authorityOf(std::string_view host) {
    const std::size_t schemeEnd = host.find("://");
    const std::string_view authority = schemeEnd == std::string_view::npos ? host : host.substr(schemeEnd + 3);
    return std::string(authority.substr(0, authority.find('/')));
}

std::string withScheme(std::string_view host, std::string_view scheme) {
    // An empty host stays empty, so callers can still test for a missing setting.
    return host.empty() ? std::string() : std::string(scheme) + "://" + authorityOf(host);
}

std::string cdnRefererAuthority(std::string_view imageCdnHost, int workerIndex) {
    std::string authority = authorityOf(imageCdnHost);
    const std::size_t firstDot = authority.find('.');
    // Workers 1 and 2 get "01" or "02" inserted before the first dot, for example
    // "img.example.com" becomes "img01.example.com" for worker 1. Other workers, hosts without a
    // dot and bracketed literals are left unchanged.
    if ((workerIndex == 1 || workerIndex == 2) && firstDot != std::string::npos && authority.front() != '[') {
        authority.insert(firstDot, workerIndex == 1 ? "01" : "02");
    }
    return authority;
}

bool isPictureSpaceAddress(std::string_view address, std::string_view imageCdnHost) {
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        // Any control byte, space, non-ASCII byte, quote, angle bracket, backslash or backtick
        // rejects the address.
        if (byte <= 0x20 || byte >= 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '`') {
            return false;
        }
    }
    if (!web::startsWithNoCase(address, "http://") && !web::startsWithNoCase(address, "https://")) {
        return false;
    }
    const std::optional<web::AddressParts> parts = web::splitAddress(address, false);
    const std::optional<web::AddressParts> cdn = web::splitAddress(withScheme(imageCdnHost, "http"), false);
    // If either address fails to parse, the address is rejected.
    if (!parts || !cdn) {
        return false;
    }
    // the CDN's domain: its host without the first label, when that leaves two labels or more
    const std::size_t firstDot = cdn->host.find('.');
    // For example, CDN host "img.example.com" gives "example.com". Then "a.example.com" matches,
    // but "badexample.com" does not, because the suffix test includes the dot. A host with a
    // single dot, such as "example.com", is used whole.
    const std::string domain = firstDot != std::string::npos && cdn->host.find('.', firstDot + 1) != std::string::npos
                                   ? cdn->host.substr(firstDot + 1)
                                   : cdn->host;
    return parts->host == cdn->host || parts->host == domain || parts->host.ends_with("." + domain);
}

std::string formEscaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Only unreserved ASCII characters pass through. Everything else, including each byte of
        // multi-byte GBK text, becomes upper-case %XX; for example, " " gives "%20" and "/" gives
        // "%2F".
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            escaped += c;
        } else {
            // Four bytes hold "%XX" and the terminating zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            escaped += hex;
        }
    }
    return escaped;
}

} // namespace fenwright::media
