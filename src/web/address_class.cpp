/*
 * Sorts IPv4 and IPv6 addresses into the classes of AddressClass by masking them against fixed
 * network prefixes, from a socket address or from numeric text, and decides which class a redirect
 * may move to. IPv4-mapped IPv6 addresses are classified as the IPv4 address they carry.
 */
#include "web/address_class.h"

#include <arpa/inet.h>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>

namespace fenwright::web {
namespace {

bool inRange(std::uint32_t address, std::uint32_t network, int bits) {
    // A shift by 32 is undefined for a 32-bit value, so a zero-bit prefix gets an empty mask.
    // Example: bits 12 gives 0xFFF00000, and 0xAC100501 masked is 0xAC100000, a match.
    const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
    return (address & mask) == network;
}

AddressClass classifyV4(std::uint32_t address) {
    // Checked in order and the first match wins; anything in no listed range is Public.
    if (inRange(address, 0x7F000000, 8)) {
        return AddressClass::Loopback;
    }
    if (inRange(address, 0x0A000000, 8) || inRange(address, 0xAC100000, 12) || inRange(address, 0xC0A80000, 16) ||
        inRange(address, 0x64400000, 10)) {
        return AddressClass::Private;
    }
    if (inRange(address, 0xA9FE0000, 16)) {
        return AddressClass::LinkLocal;
    }
    if (inRange(address, 0xE0000000, 4)) {
        return AddressClass::Multicast;
    }
    if (inRange(address, 0x00000000, 8) || inRange(address, 0xF0000000, 4)) {
        return AddressClass::Reserved;
    }
    return AddressClass::Public;
}

AddressClass classifyV6(const in6_addr& address) {
    const unsigned char* bytes = address.s6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&address)) {
        std::uint32_t v4 = 0;
        // The last four bytes hold the IPv4 address in network order; ntohl gives the host-order
        // value classifyV4 masks.
        std::memcpy(&v4, bytes + 12, 4);
        return classifyV4(ntohl(v4));
    }
    if (IN6_IS_ADDR_LOOPBACK(&address)) {
        return AddressClass::Loopback;
    }
    if (IN6_IS_ADDR_UNSPECIFIED(&address)) {
        return AddressClass::Reserved;
    }
    // Masking off the low bit lets one test cover both 0xFC and 0xFD as first byte, the fc00::/7
    // range.
    if ((bytes[0] & 0xFE) == 0xFC) {
        return AddressClass::Private;
    }
    // The top two bits of the second byte must be 10, which with 0xFE covers fe80::/10.
    if (bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80) {
        return AddressClass::LinkLocal;
    }
    if (bytes[0] == 0xFF) {
        return AddressClass::Multicast;
    }
    return AddressClass::Public;
}

} // namespace

AddressClass classifyAddress(const sockaddr& address) {
    if (address.sa_family == AF_INET) {
        return classifyV4(ntohl(reinterpret_cast<const sockaddr_in&>(address).sin_addr.s_addr));
    }
    if (address.sa_family == AF_INET6) {
        return classifyV6(reinterpret_cast<const sockaddr_in6&>(address).sin6_addr);
    }
    // a Unix socket or anything else is no place a web address should lead
    return AddressClass::Reserved;
}

std::optional<AddressClass> classifyAddressText(std::string_view text) {
    std::string numeric(text);
    // "[::1]" loses its brackets; "[]" is too short, is left as is, and both parses fail, giving
    // nullopt.
    if (numeric.size() > 2 && numeric.front() == '[' && numeric.back() == ']') {
        numeric = numeric.substr(1, numeric.size() - 2);
    }
    in_addr v4{};
    if (inet_pton(AF_INET, numeric.c_str(), &v4) == 1) {
        return classifyV4(ntohl(v4.s_addr));
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, numeric.c_str(), &v6) == 1) {
        return classifyV6(v6);
    }
    return std::nullopt;
}

bool redirectMayReach(AddressClass from, AddressClass to) {
    switch (to) {
    case AddressClass::Public:
        return true;
    case AddressClass::Loopback:
    case AddressClass::Private:
        // Example: Private to Private passes, Public to Private is refused.
        return from == to;
    case AddressClass::LinkLocal:
    case AddressClass::Multicast:
    case AddressClass::Reserved:
        break;
    }
    return false;
}

} // namespace fenwright::web
