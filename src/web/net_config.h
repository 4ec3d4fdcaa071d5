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
// Makes the trust store of the current configuration on a thread of its own, so the system store's cost is paid
// once, off the caller's thread, before the first https request needs it. The programs call it after setNetConfig.
void warmUpTrustStore();
// Waits until the warm-up has ended: OpenSSL's exit cleanup must not run beside it. windDownExchanges calls it.
void awaitTrustWarmUp();

} // namespace fenwright::web
