#pragma once

#include <string>
#include <vector>

// How the transports reach servers; the programs copy the settings' [NET] section here after loading them.
namespace fenwright::web {

struct NetConfig {
    std::string caFile;               // an extra PEM bundle trusted for https besides the system store
    std::vector<std::string> resolve; // "host:port:address" entries that bypass name lookup
};

// Replaces the process-wide configuration; later requests use it.
void setNetConfig(NetConfig config);
// A copy of the current configuration.
NetConfig netConfig();
// Parses the system's CA certificates on a thread of their own, so their cost is paid once, off the caller's
// thread, while the first https request is still connecting. The programs call it at start.
void warmUpTrustStore();
// Waits until the warm-up has ended: OpenSSL's exit cleanup must not run beside it. windDownExchanges calls it.
void awaitTrustWarmUp();

} // namespace fenwright::web
