#pragma once

#include "web/trust_store.h"

#include <cstdint>
#include <memory>

// The trust store the transports hand to every TLS context: the system's CA certificates and the [NET] caFile.
namespace fenwright::web {

// Made at the first call after each configuration (the first https exchange), then shared; empty pointer only when
// OpenSSL cannot make a store. Making it never waits for the system's certificates.
std::shared_ptr<const TrustStore> currentTrustStore();
// Counts the configurations set: connections made under one are not reused under the next (another trust, other
// addresses).
std::uint64_t netConfigGeneration();

} // namespace fenwright::web
