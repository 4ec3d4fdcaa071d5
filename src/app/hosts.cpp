/*
 * Turns the HOSTS section into one server per role. kRoles pairs each key with a member pointer of
 * Hosts and its built-in server, so defaultHosts and loadHosts fill every member by walking the
 * same table. Each value read passes through normalizeHost, and anything it refuses comes back
 * empty, which disables the role.
 */
#include "app/hosts.h"

#include "app/profile_file.h"

#include <charconv>

namespace fenwright::app {

namespace {

struct HostRole {
    std::string_view key;
    std::string Hosts::*member;
    std::string_view builtIn;
};

// A role with an empty built-in server stays empty unless the file names one: a missing key
// returns that empty default, and normalizeHost turns empty text into empty text.
constexpr HostRole kRoles[] = {
    {"item", &Hosts::item, "https://item.taobao.com"},
    {"mallItem", &Hosts::mallItem, "https://detail.tmall.com"},
    {"detailSkip", &Hosts::detailSkip, "https://detailskip.taobao.com"},
    {"mobileDetail", &Hosts::mobileDetail, "https://h5api.m.taobao.com"},
    {"mobileDesc", &Hosts::mobileDesc, "https://hws.m.taobao.com"},
    {"login", &Hosts::login, "https://login.taobao.com"},
    {"pictureSpace", &Hosts::pictureSpace, "https://tadget.taobao.com"},
    {"publish", &Hosts::publish, "https://upload.taobao.com"},
    {"affiliate", &Hosts::affiliate, "https://pub.alimama.com"},
    {"apiGateway", &Hosts::apiGateway, "https://eco.taobao.com"},
    {"apiRelay", &Hosts::apiRelay, ""},
    {"apiTools", &Hosts::apiTools, "https://open.taobao.com"},
    {"categoryData", &Hosts::categoryData, ""},
    {"vendor", &Hosts::vendor, ""},
    {"imageCdn", &Hosts::imageCdn, "https://img.alicdn.com"},
};

bool isHostNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isIpv6Char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

// from_chars must consume the whole text, so "80x", an empty port or "+80" fail. The range check
// turns away 0 and anything above 65535, and overflow sets an error.
bool validPort(std::string_view port) {
    int number = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    return error == std::errc() && end == port.data() + port.size() && number >= 1 && number <= 65535;
}

// Host name or "[v6]" followed by an optional ":port".
bool validAuthority(std::string_view authority) {
    std::string_view host = authority;
    // In bracketed form, "[::1]:8080" checks "::1" against hex digits, colons and dots, then
    // requires the rest to be empty or a colon and a valid port. "[]" is refused by close == 1.
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos || close == 1) {
            return false;
        }
        for (const char c : authority.substr(1, close - 1)) {
            if (!isIpv6Char(c)) {
                return false;
            }
        }
        const std::string_view rest = authority.substr(close + 1);
        return rest.empty() || (rest.front() == ':' && validPort(rest.substr(1)));
    }
    // The first colon splits host from port, so an unbracketed IPv6 address such as "::1" gives an
    // empty host and is refused. A second colon lands in the port and fails its check.
    const std::size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        if (!validPort(authority.substr(colon + 1))) {
            return false;
        }
    }
    if (host.empty()) {
        return false;
    }
    for (const char c : host) {
        if (!isHostNameChar(c)) {
            return false;
        }
    }
    return true;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

} // namespace

Hosts defaultHosts() {
    Hosts hosts;
    for (const HostRole& role : kRoles) {
        hosts.*role.member = role.builtIn;
    }
    return hosts;
}

std::string normalizeHost(std::string_view value) {
    const std::size_t separator = value.find("://");
    if (separator == std::string_view::npos) {
        return {};
    }
    const std::string scheme = lowerAscii(value.substr(0, separator));
    if (scheme != "http" && scheme != "https") {
        return {};
    }
    std::string_view authority = value.substr(separator + 3);
    // Only one final slash is dropped. Any other path character, such as a second slash, fails the
    // host-name character check.
    if (!authority.empty() && authority.back() == '/') {
        authority.remove_suffix(1);
    }
    if (!validAuthority(authority)) {
        return {};
    }
    return scheme + "://" + std::string(authority);
}

Hosts loadHosts(const ProfileFile& file) {
    Hosts hosts;
    for (const HostRole& role : kRoles) {
        hosts.*role.member = normalizeHost(file.readString(kHostsSection, role.key, role.builtIn));
    }
    return hosts;
}

} // namespace fenwright::app
