// Prints how long an exchange takes to wind down after its caller's deadline (target: under 1 ms), against a
// loopback listener that accepts connections and never answers; and what an https exchange costs against the
// simulator now that the CA certificates are parsed once per configuration, beside what that parse costs.
#include "marketsim/server.h"
#include "web/cancel_scope.h"
#include "web/fetch.h"
#include "web/net_config.h"
#include "web/transport_exchange.h"
#include "web/trust_store.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Binds to port 0 on loopback so the system picks a free port, read back through getsockname into
// `port`. Returns -1 when bind or listen fails. With no accept call, the kernel completes
// connections from the backlog but nothing reads or answers them.
int listenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 16) != 0) {
        return -1;
    }
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// Milliseconds on the steady clock from `start` to now.
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Mean and worst time of `rounds` fetchPage calls to address; failures counted apart.
struct ExchangeTimes {
    double meanMs = 0;
    double worstMs = 0;
    int failed = 0;
};

// A round fails when the body is not "page". The mean is built as a sum of ms / rounds: 20 rounds
// of 2 ms add 0.1 each, for a mean of 2.
ExchangeTimes timeExchanges(const std::string& address, int rounds) {
    ExchangeTimes times;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        times.failed += fenwright::web::fetchPage({.url = address}) == "page" ? 0 : 1;
        const double ms = millisecondsSince(start);
        times.worstMs = std::max(times.worstMs, ms);
        times.meanMs += ms / rounds;
    }
    return times;
}

// Starts the simulator with one canned page, times the system certificate parse and the trust
// store making apart, points the configuration at the simulator, then times http and https
// exchanges. The configuration is set back to empty at the end.
void printHttpsFigures() {
    marketsim::Server server;
    server.start();
    marketsim::CannedResponse page;
    page.body = "page";
    server.setCanned("item.sim.test", "/page", page);
    const std::string caFile = server.caFile().string();
    const auto parsing = Clock::now();
    // The time of the process's first call, the one that parses the certificates.
    fenwright::web::SystemCertificates::process()->certificates();
    const double systemMs = millisecondsSince(parsing);
    constexpr int kMakes = 5;
    const auto making = Clock::now();
    // Made five times and averaged; each store is thrown away.
    for (int make = 0; make < kMakes; ++make) {
        fenwright::web::makeTrustStore(caFile);
    }
    const double makeMs = millisecondsSince(making) / kMakes;
    // From here on every fetch trusts the simulator's CA and resolves its hosts to it.
    fenwright::web::setNetConfig({caFile, server.resolveEntries()});

    constexpr int kRounds = 20;
    // the first https exchange makes the trust of the new configuration and connects; it is left out of the figures
    fenwright::web::fetchPage({.url = server.baseUrl("item.sim.test", true) + "/page"});
    // http first, then https, over the same page and the same number of rounds.
    for (const bool https : {false, true}) {
        const ExchangeTimes times = timeExchanges(server.baseUrl("item.sim.test", https) + "/page", kRounds);
        std::printf("%s exchange with the simulator: mean %.3f ms, worst %.3f ms over %d rounds (%d failed)\n",
                    https ? "https" : "http ", times.meanMs, times.worstMs, kRounds, times.failed);
    }
    std::printf("parsing the system's CA certificates, once per process on a thread of its own: %.3f ms\n", systemMs);
    std::printf("making a configuration's trust (its caFile), at its first https exchange: %.3f ms\n", makeMs);
    fenwright::web::setNetConfig({});
}

// How long a caller waits after its request's token is cancelled (target: under 1 ms).
void printCancelFigures(const std::string& silentAddress) {
    constexpr int kRounds = 5;
    double worstMs = 0;
    double totalMs = 0;
    for (int round = 0; round < kRounds; ++round) {
        // A new token each round, so no earlier cancel carries over.
        const fenwright::web::CancelToken token;
        Clock::time_point returned;
        std::thread caller([&] {
            // The scope ties the token to the fetch on the caller's thread for as long as it runs.
            const fenwright::web::CancelScope scope(token);
            fenwright::web::fetchPage({.url = silentAddress});
            returned = Clock::now();
        });
        // 100 ms gives the fetch time to connect and settle into waiting on the silent listener
        // before the cancel.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const Clock::time_point cancelled = Clock::now();
        token.cancel();
        // `returned` is read only after join, which makes the caller thread's write to it visible.
        caller.join();
        const double ms = std::chrono::duration<double, std::milli>(returned - cancelled).count();
        worstMs = std::max(worstMs, ms);
        totalMs += ms;
    }
    std::printf("cancel to caller back: mean %.3f ms, worst %.3f ms over %d rounds (target < 1 ms)\n",
                totalMs / kRounds, worstMs, kRounds);
}

} // namespace

int main() {
    int port = 0;
    const int listener = listenOnLoopback(port);
    if (listener < 0) {
        std::perror("listen");
        return 1;
    }
    constexpr int kRounds = 5;
    const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/silent";
    double worstMs = 0;
    double totalMs = 0;
    for (int round = 0; round < kRounds; ++round) {
        // The listener never answers, so each fetch returns at its 1 s deadline; the figure is the
        // time from that return until no exchange is left.
        fenwright::web::fetchPage({.url = address, .timeoutSeconds = 1});
        const auto returned = Clock::now();
        // Spins, yielding the core, until the last exchange has wound down.
        while (fenwright::web::liveExchangeCount() != 0) {
            std::this_thread::yield();
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - returned).count();
        worstMs = std::max(worstMs, ms);
        totalMs += ms;
    }
    std::printf("exchange wind-down after the deadline: mean %.3f ms, worst %.3f ms over %d rounds (target < 1 ms)\n",
                totalMs / kRounds, worstMs, kRounds);
    // The same silent address, now ended by a cancel rather than by the deadline.
    printCancelFigures(address);
    // Exchanges are wound down before the listener is closed, then the https figures run against
    // the simulator.
    fenwright::web::windDownExchanges();
    ::close(listener);
    printHttpsFigures();
    return 0;
}
