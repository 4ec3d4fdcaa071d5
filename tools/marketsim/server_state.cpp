/*
 * Holds the state that all connection threads share and builds each answer. answer records the
 * request and then, under one lock, looks up a canned answer and a fault for the host's role; the
 * block check runs outside that lock. Sockets are registered under the same lock that shutdownAll
 * takes. waitWhileConnected sleeps for a span but ends early when the client hangs up.
 */
#include "marketsim/server_state.h"

#include "marketsim/pages.h"
#include "marketsim/roles.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace marketsim {

ServerState::ServerState(std::uint64_t seed, std::chrono::milliseconds latency)
    : m_catalogue(seed), m_latencyMs(latency.count()) {
    registerAllPages(m_router);
    registerPictureSpacePages(m_router, m_pictureSpace);
    registerPublishPages(m_router, m_pictureSpace);
}

void ServerState::setCanned(const std::string& hostName, const std::string& path, CannedResponse response) {
    std::string host = hostName;
    // Host names are stored lower-cased, and an empty host stays empty and acts as a wildcard in
    // answer.
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    std::lock_guard lock(m_lock);
    m_canned[{host, path}] = std::move(response);
}

void ServerState::clearCanned() {
    std::lock_guard lock(m_lock);
    m_canned.clear();
}

void ServerState::setFault(const std::string& role, FaultKind kind) {
    std::lock_guard lock(m_lock);
    m_faults[role] = kind;
}

void ServerState::clearFaults() {
    std::lock_guard lock(m_lock);
    m_faults.clear();
}

CannedResponse ServerState::answer(const RequestHead& head, std::string body) {
    RecordedRequest recorded = head.recorded;
    recorded.bodySize = body.size();
    // The full body stays in the local copy for the page handlers, and only the stored record is
    // cut to kMaxRecordedBody bytes.
    recorded.body = std::move(body);
    const auto role = roleOfHost(recorded.host);
    std::optional<FaultKind> fault;
    std::optional<CannedResponse> canned;
    recorded.receivedAt = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(m_lock);
        RecordedRequest& kept = m_requests.emplace_back(recorded);
        kept.body.resize(std::min(kept.body.size(), kMaxRecordedBody));
        kept.body.shrink_to_fit();
        // An entry for the exact host is tried before the empty-host wildcard, so a host-specific
        // answer wins.
        for (const auto& host : {recorded.host, std::string()}) {
            if (auto found = m_canned.find({host, head.path}); found != m_canned.end()) {
                canned = found->second;
                break;
            }
        }
        if (role) {
            if (auto found = m_faults.find(role->role); found != m_faults.end()) {
                fault = found->second;
            }
        }
    }
    // A block beats a canned answer, a canned answer beats the unknown-host 404, and only after
    // all of these does the router answer.
    const bool blocked =
        role && m_blockGate.guards(role->role) && m_blockGate.blocked(recorded.peer, recorded.receivedAt);
    CannedResponse response;
    if (blocked) {
        response = m_blockGate.blockedAnswer(role->role);
    } else if (canned) {
        response = std::move(*canned);
    } else if (!role) {
        response = notFoundPage();
    } else {
        PageRequest page{recorded, m_catalogue, role->role, role->shopIndex, head.path, head.query, m_port.load()};
        response = m_router.dispatch(page);
    }
    // A fault switched on for the role is applied to whichever answer was chosen, including canned
    // and block answers, while hosts with no role get no fault.
    return fault ? applyFault(*fault, std::move(response), recorded, m_port.load()) : response;
}

std::vector<RecordedRequest> ServerState::requests() const {
    std::lock_guard lock(m_lock);
    return m_requests;
}

void ServerState::clearRequests() {
    std::lock_guard lock(m_lock);
    m_requests.clear();
}

bool ServerState::registerSocket(int fd) {
    std::lock_guard lock(m_lock);
    // The check runs under the lock that shutdownAll holds, so each socket is either registered
    // before the shutdown and shut by it, or refused.
    if (m_stopping.load()) {
        return false;
    }
    m_sockets.push_back(fd);
    return true;
}

void ServerState::unregisterSocket(int fd) {
    std::lock_guard lock(m_lock);
    // Removing closed descriptors keeps shutdownAll from acting on a number the system may have
    // handed out again.
    m_sockets.erase(std::remove(m_sockets.begin(), m_sockets.end(), fd), m_sockets.end());
}

void ServerState::shutdownAll() {
    std::lock_guard lock(m_lock);
    m_stopping = true;
    for (int fd : m_sockets) {
        ::shutdown(fd, SHUT_RDWR);
    }
}

bool waitWhileConnected(int fd, std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    for (;;) {
        int timeout = -1;
        // A negative duration waits with no timeout until the client hangs up, while a duration of
        // 0 returns true at once.
        if (duration.count() >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return true;
            }
            timeout = static_cast<int>(left.count());
        }
        // only a hang-up ends the wait early: data the client sends meanwhile stays queued for the next read
        pollfd watched{fd, POLLRDHUP, 0};
        // After an EINTR the loop recomputes the time left, so with 500 ms asked and 300 ms gone,
        // the next poll waits 200 ms.
        const int ready = ::poll(&watched, 1, timeout);
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if (ready > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0) {
            // A false return means the client hung up or poll failed, and true means the whole
            // duration passed with the connection still up.
            return false;
        }
    }
}

} // namespace marketsim
