#pragma once

// The secret the simulated item relay shares with its users; a credential whose key ends in "99" carries it.
namespace marketsim {

inline constexpr const char* kRelaySecret = "sim-relay-secret";

} // namespace marketsim
