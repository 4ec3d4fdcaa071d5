/*
 * Reads the NET section. caFile is taken as written, and resolve is split at commas into entries
 * checked as host:port:address. The host part allows letters, digits, "-", ".", "_" and "*", the
 * port must be 1 to 65535, and the address must parse with inet_pton as IPv4 or IPv6.
 */
#include "app/net_settings.h"

#include "app/profile_file.h"
#include "app/profile_lines.h"

#include <arpa/inet.h>
#include <charconv>
#include <netinet/in.h>

namespace fenwright::app {

namespace {

bool isHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '*';
}

// A literal address as the transports take it: IPv4, or IPv6 with or without brackets.
bool isAddress(std::string_view address) {
    // Brackets are stripped only as a matching pair, so "[::1]" and "::1" are both accepted.
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']') {
        address = address.substr(1, address.size() - 2);
    }
    const std::string text(address);
    unsigned char parsed[sizeof(in6_addr)];
    return ::inet_pton(AF_INET, text.c_str(), parsed) == 1 || ::inet_pton(AF_INET6, text.c_str(), parsed) == 1;
}

bool isResolveEntry(std::string_view entry) {
    const std::size_t first = entry.find(':');
    if (first == std::string_view::npos || first == 0) {
        return false;
    }
    for (const char c : entry.substr(0, first)) {
        if (!isHostChar(c)) {
            return false;
        }
    }
    // Only the first two colons split the entry, so an IPv6 address keeps its own colons:
    // "a.b:443:::1" gives host "a.b", port "443" and address "::1".
    const std::size_t second = entry.find(':', first + 1);
    if (second == std::string_view::npos || !isAddress(entry.substr(second + 1))) {
        return false;
    }
    const std::string_view port = entry.substr(first + 1, second - first - 1);
    int number = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    return error == std::errc() && end == port.data() + port.size() && number >= 1 && number <= 65535;
}

} // namespace

NetSettings loadNetSettings(const ProfileFile& file) {
    NetSettings settings;
    settings.caFile = file.readFullString(kNetSection, "caFile", "");
    const std::string resolve = file.readFullString(kNetSection, "resolve", "");
    std::string_view rest = resolve;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        // Blanks around each piece are trimmed. An empty piece, as from ",," or a trailing comma,
        // lands in neither list.
        const std::string_view entry = trimProfileBlanks(rest.substr(0, comma));
        if (isResolveEntry(entry)) {
            settings.resolve.emplace_back(entry);
        } else if (!entry.empty()) {
            settings.rejected.emplace_back(entry);
        }
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    return settings;
}

} // namespace fenwright::app
