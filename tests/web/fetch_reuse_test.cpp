/*
 * Checks that kept connections belong to a thread and a host. For each operation, over both http
 * and https, three requests from one new thread must use a single connection to the simulator. The
 * three recorded requests must match in request line, header lines and body. A second test changes
 * the trusted CA between requests and checks the result of each request.
 */
#include "fetch_sim.h"
#include "web/winhttp_client.h"

#include <functional>

// Connections are kept between requests: a thread's requests to one host share one connection, and what goes on
// the wire is the same on a kept connection as on a new one.
namespace {

using namespace fenwright::web;

class ConcurrentFetchReuse : public FetchSim {};

TEST_F(ConcurrentFetchReuse, EachOperationReusesItsConnectionAndSendsTheSameRequestEachTime) {
    canned("item.sim.test", "/again", body("again"));
    struct Case {
        const char* name;
        std::function<void(const std::string&)> fetch;
    };
    const std::vector<Case> cases = {
        {"fetchPage", [](const std::string& address) { EXPECT_EQ(fetchPage({.url = address}), "again"); }},
        {"fetchPage POST",
         [](const std::string& address) {
             EXPECT_EQ(fetchPage({.url = address, .method = RequestMethod::Post, .postData = "a=1"}), "again");
         }},
        {"fetchPageEx", [](const std::string& address) { EXPECT_EQ(fetchPageEx({.url = address}), "again"); }},
        {"fetchPageCom", [](const std::string& address) { EXPECT_EQ(fetchPageCom({.url = address}), "again"); }},
        {"fetchPageComBasic",
         [](const std::string& address) { EXPECT_EQ(fetchPageComBasic({.url = address}), "again"); }},
        {"WinHttpClient",
         [](const std::string& address) {
             // A new client is opened, given a header and sent in each round, yet it must share
             // the thread's kept connection.
             WinHttpClient client;
             client.open("POST", address);
             client.setRequestHeader("X-Part", "1");
             EXPECT_TRUE(client.send("body"));
         }},
    };
    for (const bool https : {false, true}) {
        for (const Case& operation : cases) {
            SCOPED_TRACE(std::string(operation.name) + (https ? " https" : " http"));
            // Clearing the recorded requests keeps each case's three requests apart from the
            // others.
            server().clearRequests();
            const std::string address = url("item.sim.test", "/again", https);
            // on a thread of its own, whose connections start empty
            std::thread([&] {
                for (int round = 0; round < 3; ++round) {
                    operation.fetch(address);
                }
            }).join();
            EXPECT_EQ(server().connectionCount(), 1u);
            const auto sent = requestsTo("/again");
            ASSERT_EQ(sent.size(), 3u);
            for (const auto& request : sent) {
                // Comparing each request with the first shows that a kept connection sends the
                // same lines as the new one did.
                EXPECT_EQ(request.requestLine, sent.front().requestLine);
                EXPECT_EQ(request.headerLines, sent.front().headerLines);
                EXPECT_EQ(request.body, sent.front().body);
            }
        }
    }
}

TEST_F(ConcurrentFetchReuse, AKeptConnectionIsNotReusedUnderAnotherTrust) {
    canned("item.sim.test", "/again", body("again"));
    const std::string address = url("item.sim.test", "/again", true);
    EXPECT_EQ(fetchPageResult({.url = address}).failure, FetchFailure::None);
    // Removing the simulator's CA must give Tls even after a successful https request to the host,
    // and restoring the CA makes the request succeed again.
    useSimulatorCa(false);
    EXPECT_EQ(fetchPageResult({.url = address}).failure, FetchFailure::Tls);
    useSimulatorCa(true);
    EXPECT_EQ(fetchPageResult({.url = address}).failure, FetchFailure::None);
}

} // namespace
