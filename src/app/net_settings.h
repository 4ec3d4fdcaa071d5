#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fenwright::app {

class ProfileFile;

// Section "NET": how the transports reach the servers.
struct NetSettings {
    std::string caFile;                // an extra PEM bundle trusted for https besides the system store
    std::vector<std::string> resolve;  // "host:port:address" entries that bypass name lookup
    std::vector<std::string> rejected; // resolve entries left out because they are not of that form
};

inline constexpr std::string_view kNetSection = "NET";

// caFile as written; resolve read whole (never cut) and split at "," with blanks dropped, keeping only well-formed
// entries (a host name, a port 1 to 65535, an IPv4 or IPv6 address): one malformed entry handed to the transports
// would fail every request, so it goes to rejected instead.
NetSettings loadNetSettings(const ProfileFile& file);

} // namespace fenwright::app
