// Prints how long an exchange takes to wind down after its caller's deadline (target: under 1 ms), against a
// loopback listener that accepts connections and never answers.
#include "web/fetch.h"
#include "web/transport_exchange.h"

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
        fenwright::web::fetchPage({.url = address, .timeoutSeconds = 1});
        const auto returned = Clock::now();
        while (fenwright::web::liveExchangeCount() != 0) {
            std::this_thread::yield();
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - returned).count();
        worstMs = std::max(worstMs, ms);
        totalMs += ms;
    }
    std::printf("exchange wind-down after the deadline: mean %.3f ms, worst %.3f ms over %d rounds (target < 1 ms)\n",
                totalMs / kRounds, worstMs, kRounds);
    ::close(listener);
    return 0;
}
