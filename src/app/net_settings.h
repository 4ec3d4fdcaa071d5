#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fenwright::app {

class ProfileFile;

// Section "NET": how the transports reach the servers.
struct NetSettings {
    std::string caFile;               // an extra PEM bundle trusted for https besides the system store
    std::vector<std::string> resolve; // "host:port:address" entries that bypass name lookup
};

inline constexpr std::string_view kNetSection = "NET";

// caFile as written; resolve split at "," with blanks dropped, keeping only well-formed entries
// (a host, a port 1 to 65535, a non-empty address).
NetSettings loadNetSettings(const ProfileFile& file);

} // namespace fenwright::app
