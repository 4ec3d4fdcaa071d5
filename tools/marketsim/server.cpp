/*
 * Runs the simulator. start validates the loopback address, writes the CA file, loads the server
 * certificate into the TLS context, binds the acceptor and launches the accept thread. Each
 * accepted socket is registered with the shared ServerState and then served on its own worker
 * thread, and finished workers are joined as later connections arrive. stop undoes these steps in
 * an order that leaves no thread blocked, and most other methods forward to ServerState.
 */
#include "marketsim/server.h"

#include "marketsim/certificates.h"
#include "marketsim/connection.h"
#include "marketsim/roles.h"
#include "marketsim/server_state.h"
#include "marketsim/state_dir.h"

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <list>
#include <mutex>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>

namespace marketsim {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

struct Server::Impl {
    // One thread per open connection; finished ones are joined as new connections arrive.
    struct Worker {
        std::thread thread;
        std::atomic<bool> done{false};
    };

    explicit Impl(ServerOptions serverOptions)
        : options(std::move(serverOptions)), state(options.seed, options.latency) {
        state.setIdleTimeout(options.idleTimeout);
        state.blockGate().setKnob(options.block);
        for (const FaultSwitch& fault : options.faults) {
            state.setFault(fault.role, fault.kind);
        }
    }

    void acceptLoop();
    void reapWorkers(bool all);

    ServerOptions options;
    ServerState state;
    StateDir stateDir;
    asio::io_context io;
    asio::ssl::context tls{asio::ssl::context::tls_server};
    std::unique_ptr<tcp::acceptor> acceptor;
    int listenFd = -1;
    std::thread acceptThread;
    std::mutex workersLock;
    std::list<Worker> workers;
    std::atomic<std::uint64_t> connections{0};
    bool started = false;
    bool stopped = false;
};

void Server::Impl::acceptLoop() {
    for (;;) {
        boost::system::error_code error;
        tcp::socket socket(io);
        acceptor->accept(socket, error);
        if (error) {
            // An error during stopping, or on a closed or shut-down listening socket, ends the
            // loop, while any other accept error is skipped and the next accept tried.
            if (state.stopping() || error == asio::error::bad_descriptor || error == asio::error::invalid_argument) {
                return;
            }
            continue;
        }
        // Registration is refused once shutdownAll has run, and the socket then closes as it goes
        // out of scope.
        if (!state.registerSocket(socket.native_handle())) {
            return;
        }
        ++connections;
        // answers go out in several small writes; without this, delayed ACKs stall every TLS answer by ~40 ms
        socket.set_option(tcp::no_delay(true), error);
        // Finished workers are joined before a new one is added, so ended threads do not pile up
        // over a long run.
        reapWorkers(false);
        std::lock_guard lock(workersLock);
        Worker& worker = workers.emplace_back();
        worker.thread = std::thread([this, &worker, connection = std::move(socket)]() mutable {
            serveConnection(std::move(connection), tls, state);
            worker.done = true;
        });
    }
}

void Server::Impl::reapWorkers(bool all) {
    // Threads are moved out under the lock and joined after it is released, so a slow join never
    // holds workersLock. Splicing keeps each Worker's node alive until its thread has ended.
    std::list<Worker> finished;
    {
        std::lock_guard lock(workersLock);
        for (auto it = workers.begin(); it != workers.end();) {
            auto next = std::next(it);
            if (all || it->done) {
                finished.splice(finished.end(), workers, it);
            }
            it = next;
        }
    }
    for (auto& worker : finished) {
        worker.thread.join();
    }
}

Server::Server(ServerOptions options) : m_impl(std::make_unique<Impl>(std::move(options))) {}

Server::~Server() {
    stop();
}

void Server::start() {
    // A second start does nothing, and so does a start after stop, since started stays true.
    if (m_impl->started) {
        return;
    }
    boost::system::error_code error;
    const auto address = asio::ip::make_address(m_impl->options.bindAddress, error);
    // the simulator serves tests only: it never listens where another machine could reach it
    if (error || !address.is_v4() || (address.to_v4().to_uint() >> 24) != 127) {
        throw std::invalid_argument("marketsim: bind address must be in 127.0.0.0/8: " + m_impl->options.bindAddress);
    }
    m_impl->stateDir.open(m_impl->options.stateDir);
    const Certificates certificates = makeCertificates();
    m_impl->stateDir.write("ca.pem", certificates.caPem);
    auto& tls = m_impl->tls;
    tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                    asio::ssl::context::no_sslv3);
    tls.use_certificate_chain(asio::buffer(certificates.serverCertPem));
    tls.use_private_key(asio::buffer(certificates.serverKeyPem), asio::ssl::context::pem);

    auto acceptor = std::make_unique<tcp::acceptor>(m_impl->io);
    const tcp::endpoint endpoint(address, m_impl->options.port);
    acceptor->open(endpoint.protocol());
    acceptor->set_option(tcp::acceptor::reuse_address(true));
    acceptor->bind(endpoint);
    acceptor->listen();
    // With port 0 the system picks a free port, and reading it back from the bound socket gives
    // the real port that port() and baseUrl report.
    m_impl->state.setPort(acceptor->local_endpoint().port());
    // The raw descriptor is kept so that stop can shut the socket down and wake the blocked
    // accept.
    m_impl->listenFd = acceptor->native_handle();
    m_impl->acceptor = std::move(acceptor);
    m_impl->started = true;
    // The thread gets the raw Impl pointer, which is fine because the destructor calls stop, and
    // stop joins this thread before m_impl is freed.
    m_impl->acceptThread = std::thread([impl = m_impl.get()] { impl->acceptLoop(); });
}

void Server::stop() {
    if (!m_impl->started || m_impl->stopped) {
        return;
    }
    m_impl->stopped = true;
    // Marks the state as stopping and shuts every connection's socket, so workers leave their
    // reads and no new socket can register.
    m_impl->state.shutdownAll();
    // shutting a listening socket down makes a blocked accept() return on Linux
    ::shutdown(m_impl->listenFd, SHUT_RDWR);
    // The accept thread is joined before reapWorkers(true), so no new worker can be added after
    // the final reap.
    m_impl->acceptThread.join();
    m_impl->reapWorkers(true);
    boost::system::error_code error;
    m_impl->acceptor->close(error);
}

unsigned short Server::port() const {
    return m_impl->state.port();
}

std::string Server::baseUrl(const std::string& hostName, bool https) const {
    return std::string(https ? "https://" : "http://") + hostName + ":" + std::to_string(port());
}

std::filesystem::path Server::caFile() const {
    return m_impl->stateDir.path() / "ca.pem";
}

std::vector<std::string> Server::resolveEntries() const {
    const std::string suffix = ":" + std::to_string(port()) + ":" + m_impl->options.bindAddress;
    std::vector<std::string> entries;
    for (const auto& role : roleTable()) {
        entries.push_back(role.hostName + suffix);
    }
    for (const auto& shop : m_impl->state.catalogue().shops()) {
        entries.push_back(shop.host + suffix);
    }
    return entries;
}

const Catalogue& Server::catalogue() const {
    return m_impl->state.catalogue();
}

PictureSpace& Server::pictureSpace() {
    return m_impl->state.pictureSpace();
}

CannedResponse redirectTo(std::string location, int status) {
    CannedResponse response;
    response.status = status;
    response.headers = {{"Location", std::move(location)}};
    return response;
}

void Server::setLatency(std::chrono::milliseconds latency) {
    m_impl->state.setLatency(latency);
}

void Server::setCanned(const std::string& hostName, const std::string& path, CannedResponse response) {
    m_impl->state.setCanned(hostName, path, std::move(response));
}

void Server::clearCanned() {
    m_impl->state.clearCanned();
}

void Server::setFault(const std::string& role, FaultKind kind) {
    m_impl->state.setFault(role, kind);
}

void Server::clearFaults() {
    m_impl->state.clearFaults();
}

void Server::setBlock(const BlockKnob& knob) {
    m_impl->state.blockGate().setKnob(knob);
}

int Server::blocksStarted() const {
    return m_impl->state.blockGate().blocksStarted();
}

std::vector<RecordedRequest> Server::requests() const {
    return m_impl->state.requests();
}

void Server::clearRequests() {
    m_impl->state.clearRequests();
    // The connection count restarts along with the request record.
    m_impl->connections = 0;
}

std::uint64_t Server::connectionCount() const {
    return m_impl->connections.load();
}

} // namespace marketsim
