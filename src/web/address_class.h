#pragma once

#include <optional>
#include <string_view>

struct sockaddr;

// Where an address leads, for the rule that a redirect may not carry a request from the public network to an
// address of the local machine or network (a cloud metadata service, a router, a private server).
namespace fenwright::web {

enum class AddressClass {
    Public,
    Loopback,  // 127.0.0.0/8, ::1
    Private,   // 10/8, 172.16/12, 192.168/16, 100.64/10, fc00::/7
    LinkLocal, // 169.254/16, fe80::/10
    Multicast, // 224/4, ff00::/8
    Reserved,  // 0/8, 240/4 (broadcast included), ::
};

// The class of an IPv4 or IPv6 socket address (an IPv4-mapped IPv6 address counts as its IPv4 address).
AddressClass classifyAddress(const sockaddr& address);
// The class of a numeric address text ("10.0.0.1", "::1"); nullopt when the text is not a numeric address.
std::optional<AddressClass> classifyAddressText(std::string_view text);
// Whether a redirect answered from an address of class `from` may lead to one of class `to`: public addresses
// always; loopback and private ones only from their own class; link-local, multicast and reserved ones never.
bool redirectMayReach(AddressClass from, AddressClass to);

} // namespace fenwright::web
