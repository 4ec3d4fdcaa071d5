#pragma once

#include <string>
#include <string_view>

namespace fenwright::app {

class ProfileFile;

// The server of every role, each a scheme, host name and optional port without a path
// ("https://item.taobao.com"); an empty value means the role's service is not used.
struct Hosts {
    std::string item;
    std::string mallItem;
    std::string detailSkip;
    std::string mobileDetail;
    std::string mobileDesc;
    std::string login;
    std::string pictureSpace;
    std::string publish;
    std::string affiliate;
    std::string apiGateway;
    std::string apiRelay;
    std::string apiTools;
    std::string categoryData;
    std::string vendor;
    std::string imageCdn;
};

inline constexpr std::string_view kHostsSection = "HOSTS";

// The built-in servers: the marketplace's public hosts; empty for services that have no public server.
Hosts defaultHosts();

// "http" or "https", "://", a host name or bracketed IPv6 address, an optional port, an optional final "/";
// gives the value without the "/" and with the scheme in lower case, or empty text for anything else.
std::string normalizeHost(std::string_view value);

// Section "HOSTS": a missing key gives the built-in server, an empty or malformed value disables the role
// (a mistyped test server must never fall back to the real marketplace).
Hosts loadHosts(const ProfileFile& file);

} // namespace fenwright::app
