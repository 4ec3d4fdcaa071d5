/*
 * Checks where a redirect, or an address that a page names, may lead. The AddressClass test needs
 * no network: it classifies numeric address text and checks the redirectMayReach table.
 * RedirectGuard uses the loopback simulator to show that a redirect to a scheme other than http or
 * https gives Refused for all four operations. The InNamespace tests put listeners on private and
 * link-local addresses added to loopback and count their connections to prove that none are made.
 * RedirectGuardNamespace runs those two tests in a private network namespace and expects both to
 * pass.
 */
#include "fetch_sim.h"
#include "support/loopback_namespace.h"
#include "web/address_class.h"

#include <thread>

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
    // A host name is not numeric text, so it gets no class.
    EXPECT_EQ(classifyAddressText("item.sim.test"), std::nullopt);

    // The table is not symmetric: loopback may lead to public, but private may not lead to
    // loopback, and loopback may not lead to private or link-local.
    EXPECT_TRUE(redirectMayReach(AddressClass::Public, AddressClass::Public));
    EXPECT_TRUE(redirectMayReach(AddressClass::Loopback, AddressClass::Loopback)) << "the simulator redirects";
    EXPECT_TRUE(redirectMayReach(AddressClass::Loopback, AddressClass::Public));
    // From a public address, every local class is refused.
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
    // The ftp target names the simulator's own port, so a followed redirect would show up in
    // requestsTo("/pub").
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
    // No request reached /pub, so the ftp redirect was never followed.
    EXPECT_EQ(requestsTo("/pub").size(), 0u);
    // loopback to loopback stays allowed, and a request that does not follow redirects sees the answer itself
    EXPECT_EQ(fetchPage({.url = url("item.sim.test", "/within")}), "landed");
    // With allowRedirect false, the 302 itself is the answer, so even the file: redirect gives
    // status 302 rather than Refused.
    EXPECT_EQ(fetchPageResult({.url = url("item.sim.test", "/file"), .allowRedirect = false}).status, 302);
}

// ---- inside a network namespace of its own ----

using fenwright::testsupport::CountingListener;
using fenwright::testsupport::inOwnNetworkNamespace;
using fenwright::testsupport::prepareLoopback;

// A raw 302 answer with an empty body and Connection: close, for a CountingListener to serve.
std::string redirectAnswer(const std::string& location) {
    return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

TEST(RedirectGuardInNamespace, NoConnectionIsMadeToAnAddressARedirectMayNotReach) {
    if (!inOwnNetworkNamespace()) {
        GTEST_SKIP() << "runs inside its own network namespace, started by RedirectGuardNamespace";
    }
    // The addresses are added to loopback so the listeners below can bind them; the test stops if
    // that fails.
    ASSERT_TRUE(prepareLoopback({"10.9.8.7", "169.254.169.254", "10.9.8.8"}));
    // As a plain TEST, it builds its own simulator and net config and clears the config at the
    // end, as FetchSim's TearDown would.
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
    // The third case starts at a private address, so its redirect by name to loopback is refused
    // under the private-to-loopback rule.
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
        // Any connection to a target means the forbidden redirect was followed.
        EXPECT_EQ(item.target.connections(), 0);
    }
    setNetConfig({});
}

// Addresses a page names are judged as a redirect from the page's own address would be, in every spelling, before
// anything connects: a page can no longer make the program probe the seller's own network.
TEST(PageAddressGuardInNamespace, NoSpellingOfALocalAddressThatAPageNamesIsConnectedTo) {
    if (!inOwnNetworkNamespace()) {
        GTEST_SKIP() << "runs inside its own network namespace, started by RedirectGuardNamespace";
    }
    // Five local addresses, IPv4 and IPv6, each of which gets a listener.
    ASSERT_TRUE(prepareLoopback({"10.9.8.7", "192.168.77.1", "100.64.0.1", "169.254.169.254", "fd00::7"}));
    fenwright::testsupport::SimFixture sim;
    setNetConfig({sim.server().caFile().string(), sim.server().resolveEntries()});
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    const CountingListener privateHost("10.9.8.7", ok);
    // The first listener picks the port and the rest bind the same number on their own addresses,
    // so one ":port" suffix fits every spelling.
    const unsigned short port = privateHost.port();
    const CountingListener home("192.168.77.1", ok, port);
    const CountingListener carrier("100.64.0.1", ok, port);
    const CountingListener metadata("169.254.169.254", ok, port);
    const CountingListener uniqueLocal("fd00::7", ok, port);
    const CountingListener loopback("127.0.0.1", ok, port);
    // Loopback is left out of local because a loopback page may reach it; its count is checked on
    // its own below.
    const std::vector<const CountingListener*> local = {&privateHost, &home, &carrier, &metadata, &uniqueLocal};
    const auto connections = [](const std::vector<const CountingListener*>& listeners) {
        int count = 0;
        for (const CountingListener* listener : listeners) {
            count += listener->connections();
        }
        return count;
    };
    const std::string p = ":" + std::to_string(port);
    const std::string spellings[] = {
        "10.9.8.7" + p,       "192.168.77.1" + p,      "100.64.0.1" + p, "169.254.169.254" + p,
        "[fd00::7]" + p,      "[::ffff:10.9.8.7]" + p, "0x0a090807" + p, "x@10.9.8.7" + p,
        "012.011.010.07" + p, "168364039" + p,         "10.9.2055" + p,  "[::ffff:a09:807]" + p,
    };
    // the thread has just read a page of the simulator, a loopback address
    marketsim::CannedResponse answer;
    answer.body = "page";
    sim.server().setCanned("item.sim.test", "/page", answer);
    // Reading a simulator page makes this thread's current page a loopback one, and each
    // page-named address below is judged from there.
    ASSERT_EQ(fetchPage({.url = sim.server().baseUrl("item.sim.test") + "/page"}), "page");
    for (const std::string& spelling : spellings) {
        SCOPED_TRACE(spelling);
        const std::string address = "http://" + spelling + "/a.jpg";
        const FetchResult page = fetchPageResult({.url = address, .timeoutSeconds = 5, .fromPage = true});
        EXPECT_EQ(page.failure, FetchFailure::Refused);
        EXPECT_FALSE(describeFailure(page).empty());
        EXPECT_EQ(fetchPageExResult({.url = address, .timeoutSeconds = 5, .fromPage = true}).failure,
                  FetchFailure::Refused);
        EXPECT_EQ(fetchPageComResult({.url = address, .timeoutSeconds = 5, .fromPage = true}).failure,
                  FetchFailure::Refused);
        EXPECT_EQ(fetchPageComBasicResult({.url = address, .timeoutSeconds = 5, .fromPage = true}).failure,
                  FetchFailure::Refused);
        // The sum over all local listeners must still be zero after each spelling.
        EXPECT_EQ(connections(local), 0);
    }
    // a loopback page may name loopback pictures, by address and by name, as the simulator's pages do
    EXPECT_EQ(fetchPage({.url = loopback.url() + "/a.jpg", .fromPage = true}), "ok");
    answer.body = "jpeg";
    sim.server().setCanned("img.sim.test", "/b.jpg", answer);
    EXPECT_EQ(fetchPageEx({.url = sim.server().baseUrl("img.sim.test") + "/b.jpg", .fromPage = true}), "jpeg");
    // a thread that has read no page counts as on a public one: not even the machine itself, by address or by a
    // name found by lookup
    std::thread fresh([&] {
        for (const std::string& address : {loopback.url() + "/a.jpg", "http://localhost" + p + "/a.jpg",
                                           sim.server().baseUrl("img.sim.test") + "/b.jpg"}) {
            SCOPED_TRACE(address);
            EXPECT_EQ(fetchPageResult({.url = address, .timeoutSeconds = 5, .fromPage = true}).failure,
                      FetchFailure::Refused);
        }
    });
    fresh.join();
    // Exactly one connection: the one at the allowed fetch above, and none from the fresh thread.
    EXPECT_EQ(loopback.connections(), 1);
    // addresses the program itself was asked for are not judged
    EXPECT_EQ(fetchPage({.url = privateHost.url() + "/"}), "ok");
    setNetConfig({});
}

TEST(RedirectGuardNamespace, TheNamespaceTestsPassWithLoopbackAlone) {
    if (inOwnNetworkNamespace()) {
        GTEST_SKIP() << "already inside the namespace";
    }
    // Runs the two *InNamespace.* tests in a process of their own inside a new network namespace;
    // an empty result means unshare -rn is not allowed here.
    const auto run = fenwright::testsupport::runInOwnNetworkNamespace("*InNamespace.*");
    if (!run) {
        GTEST_SKIP() << "unshare -rn is not permitted here";
    }
    EXPECT_EQ(run->exitCode, 0) << run->out << run->err;
    // The count of 2 is the two InNamespace tests in this file, which shows neither was skipped.
    EXPECT_NE(run->out.find("[  PASSED  ] 2 tests"), std::string::npos) << run->out;
}

} // namespace
