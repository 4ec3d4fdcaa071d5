#include "fetch_sim.h"
#include "support/process_runner.h"
#include "web/address_class.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

// Where a redirect may lead: never from the answering address to the local machine or network, never to a scheme
// but http and https. Tests that would connect outside loopback if the rule failed run only in a network namespace
// of their own that holds loopback alone.
namespace {

using namespace fenwright::web;

TEST(AddressClass, NumericAddressesAndWhereARedirectFromEachClassMayLead) {
    struct Case {
        const char* address;
        AddressClass expected;
    };
    const Case cases[] = {
        {"8.8.8.8", AddressClass::Public},
        {"127.0.0.1", AddressClass::Loopback},
        {"127.255.0.9", AddressClass::Loopback},
        {"10.9.8.7", AddressClass::Private},
        {"172.16.0.1", AddressClass::Private},
        {"172.32.0.1", AddressClass::Public},
        {"192.168.1.1", AddressClass::Private},
        {"100.64.0.1", AddressClass::Private},
        {"169.254.169.254", AddressClass::LinkLocal},
        {"224.0.0.1", AddressClass::Multicast},
        {"0.0.0.0", AddressClass::Reserved},
        {"255.255.255.255", AddressClass::Reserved},
        {"::1", AddressClass::Loopback},
        {"[::1]", AddressClass::Loopback},
        {"::ffff:169.254.169.254", AddressClass::LinkLocal},
        {"fd00::1", AddressClass::Private},
        {"fe80::1", AddressClass::LinkLocal},
        {"ff02::1", AddressClass::Multicast},
        {"::", AddressClass::Reserved},
        {"2001:db8::1", AddressClass::Public},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(classifyAddressText(item.address), item.expected) << item.address;
    }
    EXPECT_EQ(classifyAddressText("item.sim.test"), std::nullopt);

    EXPECT_TRUE(redirectMayReach(AddressClass::Public, AddressClass::Public));
    EXPECT_TRUE(redirectMayReach(AddressClass::Loopback, AddressClass::Loopback)) << "the simulator redirects";
    EXPECT_TRUE(redirectMayReach(AddressClass::Loopback, AddressClass::Public));
    for (const AddressClass local : {AddressClass::Loopback, AddressClass::Private, AddressClass::LinkLocal,
                                     AddressClass::Multicast, AddressClass::Reserved}) {
        EXPECT_FALSE(redirectMayReach(AddressClass::Public, local)) << static_cast<int>(local);
    }
    EXPECT_FALSE(redirectMayReach(AddressClass::Loopback, AddressClass::Private));
    EXPECT_FALSE(redirectMayReach(AddressClass::Loopback, AddressClass::LinkLocal));
    EXPECT_FALSE(redirectMayReach(AddressClass::Private, AddressClass::Loopback));
}

class RedirectGuard : public FetchSim {};

TEST_F(RedirectGuard, ARedirectToAnotherSchemeIsAFailedRequestForEveryOperation) {
    canned("item.sim.test", "/ftp", marketsim::redirectTo("ftp://127.0.0.1:" + port() + "/pub"));
    canned("item.sim.test", "/file", marketsim::redirectTo("file:///etc/passwd"));
    canned("item.sim.test", "/within", marketsim::redirectTo(url("item.sim.test", "/landed")));
    canned("item.sim.test", "/landed", body("landed"));
    for (const char* path : {"/ftp", "/file"}) {
        SCOPED_TRACE(path);
        const std::string address = url("item.sim.test", path);
        const FetchResult page = fetchPageResult({.url = address});
        EXPECT_EQ(page.failure, FetchFailure::Refused);
        EXPECT_EQ(page.body, "");
        EXPECT_EQ(describeFailure(page).empty(), false);
        EXPECT_EQ(fetchPageExResult({.url = address}).failure, FetchFailure::Refused);
        EXPECT_EQ(fetchPageComResult({.url = address}).failure, FetchFailure::Refused);
        EXPECT_EQ(fetchPageComBasicResult({.url = address}).failure, FetchFailure::Refused);
    }
    EXPECT_EQ(requestsTo("/pub").size(), 0u);
    // loopback to loopback stays allowed, and a request that does not follow redirects sees the answer itself
    EXPECT_EQ(fetchPage({.url = url("item.sim.test", "/within")}), "landed");
    EXPECT_EQ(fetchPageResult({.url = url("item.sim.test", "/file"), .allowRedirect = false}).status, 302);
}

// ---- inside a network namespace of its own ----

constexpr const char* kInNamespace = "FENWRIGHT_IN_NETNS";

// Brings the namespace's loopback up and gives it extra addresses, as a machine's own network would have.
bool prepareLoopback(const std::vector<std::string>& extraAddresses) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    std::string("lo").copy(request.ifr_name, IFNAMSIZ - 1);
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    ok = ok && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    for (std::size_t index = 0; index < extraAddresses.size(); ++index) {
        ifreq alias{};
        const std::string label = "lo:" + std::to_string(index + 1);
        label.copy(alias.ifr_name, IFNAMSIZ - 1);
        auto* address = reinterpret_cast<sockaddr_in*>(&alias.ifr_addr);
        address->sin_family = AF_INET;
        ::inet_pton(AF_INET, extraAddresses[index].c_str(), &address->sin_addr);
        ok = ok && ::ioctl(fd, SIOCSIFADDR, &alias) == 0;
    }
    ::close(fd);
    return ok;
}

// A listener that counts the connections made to it and answers each with `answer` (nothing when empty).
class CountingListener {
public:
    CountingListener(const std::string& address, std::string answer) : m_answer(std::move(answer)) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in bound{};
        bound.sin_family = AF_INET;
        ::inet_pton(AF_INET, address.c_str(), &bound.sin_addr);
        socklen_t length = sizeof(bound);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&bound), sizeof(bound));
        ::listen(m_fd, 8);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&bound), &length);
        m_url = "http://" + address + ":" + std::to_string(ntohs(bound.sin_port));
        m_thread = std::thread([this] { serve(); });
    }
    ~CountingListener() {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    const std::string& url() const { return m_url; }
    int connections() const { return m_connections.load(); }

private:
    void serve() {
        while (!m_stop) {
            pollfd waiting{m_fd, POLLIN, 0};
            if (::poll(&waiting, 1, 20) != 1) {
                continue;
            }
            const int client = ::accept(m_fd, nullptr, nullptr);
            ++m_connections;
            if (!m_answer.empty()) {
                char buffer[4096];
                ::recv(client, buffer, sizeof(buffer), 0);
                ::send(client, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }

    int m_fd = -1;
    std::string m_answer;
    std::string m_url;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

std::string redirectAnswer(const std::string& location) {
    return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

TEST(RedirectGuardInNamespace, NoConnectionIsMadeToAnAddressARedirectMayNotReach) {
    if (std::getenv(kInNamespace) == nullptr) {
        GTEST_SKIP() << "runs inside its own network namespace, started by RedirectGuardNamespace";
    }
    ASSERT_TRUE(prepareLoopback({"10.9.8.7", "169.254.169.254", "10.9.8.8"}));
    fenwright::testsupport::SimFixture sim;
    setNetConfig({sim.server().caFile().string(), sim.server().resolveEntries()});
    const CountingListener privateHost("10.9.8.7", "");
    const CountingListener metadata("169.254.169.254", "");
    const CountingListener loopback("127.0.0.1", "");
    // a server on the private network whose redirect leads to the machine itself, by a name found by lookup
    const std::string toLocalhost = "http://localhost" + loopback.url().substr(loopback.url().rfind(':')) + "/admin";
    const CountingListener privateOrigin("10.9.8.8", redirectAnswer(toLocalhost));
    const std::string simBase = sim.server().baseUrl("item.sim.test");
    sim.server().setCanned("item.sim.test", "/private", marketsim::redirectTo(privateHost.url() + "/"));
    sim.server().setCanned("item.sim.test", "/metadata", marketsim::redirectTo(metadata.url() + "/latest/meta-data/"));
    struct Case {
        const char* name;
        std::string address;
        const CountingListener& target;
    };
    const Case cases[] = {
        {"loopback to private", simBase + "/private", privateHost},
        {"loopback to link-local", simBase + "/metadata", metadata},
        {"private to loopback by name", privateOrigin.url() + "/", loopback},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const FetchResult page = fetchPageResult({.url = item.address, .timeoutSeconds = 3});
        EXPECT_EQ(page.failure, FetchFailure::Refused);
        EXPECT_EQ(fetchPageComResult({.url = item.address, .timeoutSeconds = 3}).failure, FetchFailure::Refused);
        EXPECT_EQ(item.target.connections(), 0);
    }
    setNetConfig({});
}

TEST(RedirectGuardNamespace, TheNamespaceTestsPassWithLoopbackAlone) {
    if (std::getenv(kInNamespace) != nullptr) {
        GTEST_SKIP() << "already inside the namespace";
    }
    const auto probe = fenwright::testsupport::runProcess("/usr/bin/unshare", {"-rn", "/bin/true"});
    if (probe.exitCode != 0) {
        GTEST_SKIP() << "unshare -rn is not permitted here: " << probe.err;
    }
    const auto run = fenwright::testsupport::runProcess(
        "/usr/bin/unshare",
        {"-rn", std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=RedirectGuardInNamespace.*"},
        fenwright::testsupport::ProcessOptions().withVariable(kInNamespace, "1"));
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out;
}

} // namespace
