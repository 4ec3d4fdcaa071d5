#include "web/net_config.h"

#include "web/net_config_trust.h"

#include <mutex>

namespace fenwright::web {
namespace {

struct NetState {
    std::mutex mutex;
    NetConfig config;
    TrustStore trust;
    bool trustMade = false;
};

NetState& netState() {
    static NetState state;
    return state;
}

} // namespace

void setNetConfig(NetConfig config) {
    // parsed here, once per configuration, not by every exchange
    TrustStore trust = makeTrustStore(config.caFile);
    NetState& state = netState();
    std::lock_guard lock(state.mutex);
    state.config = std::move(config);
    state.trust = std::move(trust);
    state.trustMade = true;
}

NetConfig netConfig() {
    NetState& state = netState();
    std::lock_guard lock(state.mutex);
    return state.config;
}

TrustStore currentTrustStore() {
    NetState& state = netState();
    std::lock_guard lock(state.mutex);
    if (!state.trustMade) {
        state.trust = makeTrustStore(state.config.caFile);
        state.trustMade = true;
    }
    return state.trust;
}

} // namespace fenwright::web
