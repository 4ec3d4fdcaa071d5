#pragma once

#include "web/trust_store.h"

// The trust store the transports hand to every TLS context: the system's CA certificates and the [NET] caFile.
namespace fenwright::web {

// Made once per configuration (the first call makes the default one); empty pointer when nothing could be loaded.
TrustStore currentTrustStore();

} // namespace fenwright::web
