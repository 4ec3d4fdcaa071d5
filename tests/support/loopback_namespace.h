#pragma once

#include "support/process_runner.h"

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Tests whose failure would send a packet off loopback run only inside a network namespace of their own that holds
// loopback alone: the test program starts itself again there (`unshare -rn`), and the copy runs the tests.
namespace fenwright::testsupport {

// The variable that tells the copy it runs inside the namespace.
inline constexpr const char* kInNetworkNamespace = "FENWRIGHT_IN_NETNS";

bool inOwnNetworkNamespace();
// Runs this test program again inside a namespace of its own with the filter; nullopt when `unshare -rn` is not
// permitted here.
std::optional<ProcessResult> runInOwnNetworkNamespace(const std::string& gtestFilter);

// Brings the namespace's loopback up and gives it extra IPv4 and IPv6 addresses, as a machine's own network would
// have.
bool prepareLoopback(const std::vector<std::string>& extraAddresses);

// A listener that counts the connections made to it and answers each with `answer` (nothing when empty). Port 0
// picks a free one.
class CountingListener {
public:
    CountingListener(const std::string& address, std::string answer, unsigned short port = 0);
    ~CountingListener();
    CountingListener(const CountingListener&) = delete;
    CountingListener& operator=(const CountingListener&) = delete;

    // "http://ADDRESS:PORT", IPv6 addresses in brackets.
    const std::string& url() const { return m_url; }
    unsigned short port() const { return m_port; }
    int connections() const { return m_connections.load(); }

private:
    void serve();

    int m_fd = -1;
    std::string m_answer;
    std::string m_url;
    unsigned short m_port = 0;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace fenwright::testsupport
