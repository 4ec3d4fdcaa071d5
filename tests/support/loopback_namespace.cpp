/*
 * Lets tests run inside a private network namespace. runInOwnNetworkNamespace re-runs the current
 * test binary under unshare, with a gtest filter and an environment marker. inOwnNetworkNamespace
 * recognises the re-run child by that marker, and the child then calls prepareLoopback to bring lo
 * up and add extra IPv4 or IPv6 addresses. CountingListener listens on such an address and counts
 * accepted connections on a background thread, optionally answering each with fixed bytes.
 */
#include "support/loopback_namespace.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fenwright::testsupport {
namespace {

// The kernel's request for an IPv6 interface address (linux/ipv6.h clashes with netinet/in.h).
struct Ipv6InterfaceRequest {
    // The fields follow the kernel's in6_ifreq order and types, because the ioctl reads this
    // struct as raw memory.
    in6_addr address;
    std::uint32_t prefixLength;
    int interfaceIndex;
};

bool addIpv4(int fd, const std::string& address, std::size_t index) {
    ifreq alias{};
    const std::string label = "lo:" + std::to_string(index + 1);
    // Copying at most IFNAMSIZ-1 bytes into the zeroed request keeps the name NUL-terminated.
    label.copy(alias.ifr_name, IFNAMSIZ - 1);
    auto* bound = reinterpret_cast<sockaddr_in*>(&alias.ifr_addr);
    bound->sin_family = AF_INET;
    return ::inet_pton(AF_INET, address.c_str(), &bound->sin_addr) == 1 && ::ioctl(fd, SIOCSIFADDR, &alias) == 0;
}

bool addIpv6(const std::string& address) {
    // IPv6 addresses are set through an IPv6 socket. A prefix length of 128 makes each one a
    // single-host address on lo.
    const int fd = ::socket(AF_INET6, SOCK_DGRAM, 0);
    Ipv6InterfaceRequest request{};
    request.prefixLength = 128;
    request.interfaceIndex = static_cast<int>(::if_nametoindex("lo"));
    const bool ok = fd >= 0 && ::inet_pton(AF_INET6, address.c_str(), &request.address) == 1 &&
                    ::ioctl(fd, SIOCSIFADDR, &request) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return ok;
}

} // namespace

bool inOwnNetworkNamespace() {
    // Only the presence of the variable counts, not its value.
    return std::getenv(kInNetworkNamespace) != nullptr;
}

std::optional<ProcessResult> runInOwnNetworkNamespace(const std::string& gtestFilter) {
    // A trial run of /bin/true shows whether unprivileged user and network namespaces are allowed.
    // If not, nullopt lets the caller skip rather than fail.
    if (runProcess("/usr/bin/unshare", {"-rn", "/bin/true"}).exitCode != 0) {
        return std::nullopt;
    }
    return runProcess(
        "/usr/bin/unshare",
        {"-rn", std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=" + gtestFilter},
        ProcessOptions().withVariable(kInNetworkNamespace, "1").withTimeout(std::chrono::minutes(5)));
}

bool prepareLoopback(const std::vector<std::string>& extraAddresses) {
    // A fresh network namespace starts with lo down, so its flags are read, IFF_UP is added and
    // the flags are written back before any address is added.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    std::string("lo").copy(request.ifr_name, IFNAMSIZ - 1);
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    ok = ok && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    for (std::size_t index = 0; index < extraAddresses.size(); ++index) {
        const std::string& address = extraAddresses[index];
        // After the first failure ok stays false, and the short-circuit skips the remaining
        // addresses. Any address containing a colon is taken as IPv6.
        ok = ok && (address.find(':') != std::string::npos ? addIpv6(address) : addIpv4(fd, address, index));
    }
    ::close(fd);
    return ok;
}

CountingListener::CountingListener(const std::string& address, std::string answer, unsigned short port)
    : m_answer(std::move(answer)) {
    const bool v6 = address.find(':') != std::string::npos;
    sockaddr_storage bound{};
    socklen_t length = 0;
    if (v6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&bound);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        ::inet_pton(AF_INET6, address.c_str(), &in6->sin6_addr);
        length = sizeof(sockaddr_in6);
    } else {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&bound);
        in4->sin_family = AF_INET;
        in4->sin_port = htons(port);
        ::inet_pton(AF_INET, address.c_str(), &in4->sin_addr);
        length = sizeof(sockaddr_in);
    }
    m_fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    const int reuse = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    ::bind(m_fd, reinterpret_cast<sockaddr*>(&bound), length);
    ::listen(m_fd, 8);
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&bound), &length);
    // With port 0 the kernel picks a free port, which getsockname reads back so that m_port and
    // m_url hold the real one.
    m_port = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                      : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    // IPv6 addresses are bracketed in the URL so the port's colon is not read as part of the
    // address.
    m_url = "http://" + (v6 ? "[" + address + "]" : address) + ":" + std::to_string(m_port);
    // The thread starts last because serve polls m_fd, which must already be listening.
    m_thread = std::thread([this] { serve(); });
}

CountingListener::~CountingListener() {
    // serve checks m_stop after each poll of at most 20 ms, so join returns shortly after. The
    // socket is closed only after join, so serve never polls a closed descriptor.
    m_stop = true;
    m_thread.join();
    ::close(m_fd);
}

void CountingListener::serve() {
    while (!m_stop) {
        pollfd waiting{m_fd, POLLIN, 0};
        if (::poll(&waiting, 1, 20) != 1) {
            continue;
        }
        const int client = ::accept(m_fd, nullptr, nullptr);
        // Each accepted connection is counted before any reply, so a test sees the count even when
        // no answer is configured.
        ++m_connections;
        // With an answer set, one recv of up to 4096 bytes takes in the request and the answer is
        // sent back; otherwise the connection is closed right after accept.
        if (!m_answer.empty()) {
            char buffer[4096];
            ::recv(client, buffer, sizeof(buffer), 0);
            ::send(client, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
        }
        ::close(client);
    }
}

} // namespace fenwright::testsupport
