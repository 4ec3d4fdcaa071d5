#pragma once

#include <string>

// The simulated open platform knows every app key; its secret is derived from the key.
namespace marketsim {

inline std::string gatewaySecretOf(const std::string& appKey) {
    return "sim-secret-" + appKey;
}

} // namespace marketsim
