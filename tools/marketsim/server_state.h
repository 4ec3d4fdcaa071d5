#pragma once

#include "marketsim/block_gate.h"
#include "marketsim/catalogue.h"
#include "marketsim/faults.h"
#include "marketsim/http_message.h"
#include "marketsim/picture_space.h"
#include "marketsim/router.h"
#include "marketsim/server.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// What every connection of one server shares: the scripted answers, the record of requests, the pages, and the
// list of open sockets that stop() shuts down. Free of networking types so that it stays cheap to include.
namespace marketsim {

class ServerState {
public:
    ServerState(std::uint64_t seed, std::chrono::milliseconds latency);

    void setPort(unsigned short port) { m_port = port; }
    unsigned short port() const { return m_port; }
    const Catalogue& catalogue() const { return m_catalogue; }
    PictureSpace& pictureSpace() { return m_pictureSpace; }

    void setLatency(std::chrono::milliseconds latency) { m_latencyMs = latency.count(); }
    std::chrono::milliseconds latency() const { return std::chrono::milliseconds(m_latencyMs.load()); }

    void setCanned(const std::string& hostName, const std::string& path, CannedResponse response);
    void clearCanned();
    void setFault(const std::string& role, FaultKind kind);
    void clearFaults();

    BlockGate& blockGate() { return m_blockGate; }

    void setIdleTimeout(std::chrono::milliseconds timeout) { m_idleTimeoutMs = timeout.count(); }
    std::chrono::milliseconds idleTimeout() const { return std::chrono::milliseconds(m_idleTimeoutMs.load()); }

    // Records the request and picks its answer: a scripted one for its host and path, else a marketplace page.
    CannedResponse answer(const RequestHead& head, std::string body);

    std::vector<RecordedRequest> requests() const;
    void clearRequests();

    // Open sockets by their descriptors; false once the server is stopping (the caller then closes the socket).
    bool registerSocket(int fd);
    void unregisterSocket(int fd);
    // Marks the server as stopping and shuts every registered socket down, which wakes any blocked read or wait.
    void shutdownAll();
    bool stopping() const { return m_stopping.load(); }

private:
    Catalogue m_catalogue;
    PictureSpace m_pictureSpace;
    Router m_router;
    BlockGate m_blockGate;
    std::atomic<unsigned short> m_port{0};
    std::atomic<long long> m_latencyMs;
    std::atomic<bool> m_stopping{false};
    std::atomic<long long> m_idleTimeoutMs{30000};

    mutable std::mutex m_lock;
    std::map<std::pair<std::string, std::string>, CannedResponse> m_canned;
    std::map<std::string, FaultKind> m_faults; // by role key
    std::vector<RecordedRequest> m_requests;
    std::vector<int> m_sockets;
};

// Waits up to `duration` (forever when negative) unless the peer hangs up or the server stops first;
// false when the connection should be given up.
bool waitWhileConnected(int fd, std::chrono::milliseconds duration);

} // namespace marketsim
