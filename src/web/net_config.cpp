#include "web/net_config.h"

#include "web/net_config_trust.h"

#include <cstdint>
#include <mutex>
#include <openssl/crypto.h>
#include <system_error>
#include <thread>

namespace fenwright::web {
namespace {

struct NetState {
    std::mutex mutex;
    NetConfig config;
    std::uint64_t generation = 1; // counts the configurations set
    std::mutex trustMutex;        // one parse at a time; held apart from mutex so requests can read the config
    std::shared_ptr<const TrustStore> trust;
    std::uint64_t trustGeneration = 0; // the configuration `trust` was made for
};

NetState& netState() {
    static NetState state;
    return state;
}

} // namespace

void setNetConfig(NetConfig config) {
    NetState& state = netState();
    std::lock_guard lock(state.mutex);
    state.config = std::move(config);
    ++state.generation;
}

NetConfig netConfig() {
    NetState& state = netState();
    std::lock_guard lock(state.mutex);
    return state.config;
}

std::shared_ptr<const TrustStore> currentTrustStore() {
    NetState& state = netState();
    std::lock_guard parsing(state.trustMutex);
    std::string caFile;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(state.mutex);
        if (state.trustGeneration == state.generation) {
            return state.trust;
        }
        caFile = state.config.caFile;
        generation = state.generation;
    }
    std::shared_ptr<const TrustStore> made = makeTrustStore(caFile);
    std::lock_guard lock(state.mutex);
    state.trust = made;
    state.trustGeneration = generation;
    return made;
}

std::uint64_t netConfigGeneration() {
    NetState& state = netState();
    std::lock_guard lock(state.mutex);
    return state.generation;
}

namespace {
struct WarmUp {
    std::mutex mutex;
    std::thread thread;
};

WarmUp& warmUp() {
    // never destroyed: a program that exits without awaiting it must not meet a destroyed thread object
    static WarmUp* state = new WarmUp();
    return *state;
}
} // namespace

void warmUpTrustStore() {
    WarmUp& state = warmUp();
    std::lock_guard lock(state.mutex);
    if (state.thread.joinable()) {
        state.thread.join();
    }
    try {
        state.thread = std::thread([] {
            SystemCertificates::process()->certificates();
            // OpenSSL's state of this thread goes now, not at thread exit, which may come after its exit cleanup
            OPENSSL_thread_stop();
        });
    } catch (const std::system_error&) {
        // the first https handshake that needs them parses them instead
    }
}

void awaitTrustWarmUp() {
    WarmUp& state = warmUp();
    std::lock_guard lock(state.mutex);
    if (state.thread.joinable()) {
        state.thread.join();
    }
}

} // namespace fenwright::web
