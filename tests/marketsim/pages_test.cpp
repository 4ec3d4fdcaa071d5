/*
 * Runs the simulated market's page handlers over real HTTP. Each test starts a server in SetUp and
 * fetches by host name through the server's resolve entries, so simulated names reach the local
 * port. The tests check the brand word list byte for byte, the login cookies and not-found
 * answers.
 */
#include "marketsim/catalogue.h"
#include "marketsim/server.h"
#include "support/http_probe.h"

#include <gtest/gtest.h>

namespace {

using fenwright::testsupport::probe;
using fenwright::testsupport::ProbeOptions;

class MarketPages : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }
    fenwright::testsupport::ProbeResult fetch(const std::string& host, const std::string& path) {
        return probe(server.baseUrl(host) + path, ProbeOptions().withResolve(server.resolveEntries()));
    }
    marketsim::Server server;
};

TEST_F(MarketPages, BrandWordListIsOneLeadByteThenCommaEndedWords) {
    const auto result = fetch("vendor.sim.test", "/move/pinpaici.php");
    ASSERT_EQ(result.status, 200);
    // Whatever lead byte the server sent is copied, so only the words are compared: with words a
    // and b the expected body is that byte followed by "a,b,".
    std::string expected = result.body.substr(0, 1);
    for (const auto& word : server.catalogue().brandWords()) {
        expected += word + ",";
    }
    EXPECT_EQ(result.body, expected);
    EXPECT_NE(result.body.find("森语,"), std::string::npos); // GBK bytes: this file's literals are GBK
}

TEST_F(MarketPages, LoginPageSetsSessionCookiesOneHttpOnly) {
    const auto result = fetch("login.sim.test", "/");
    ASSERT_EQ(result.status, 200);
    int cookies = 0;
    int httpOnly = 0;
    for (std::size_t at = result.headerBlock.find("Set-Cookie: "); at != std::string::npos;
         at = result.headerBlock.find("Set-Cookie: ", at + 1)) {
        const std::string line = result.headerBlock.substr(at, result.headerBlock.find("\r\n", at) - at);
        ++cookies;
        httpOnly += line.find("; HttpOnly") != std::string::npos ? 1 : 0;
        EXPECT_NE(line.find("Domain=.sim.test"), std::string::npos) << line;
    }
    EXPECT_GE(cookies, 2);
    EXPECT_EQ(httpOnly, 1);
}

TEST_F(MarketPages, UnknownHostsAndPathsGetNotFound) {
    struct Case {
        const char* host;
        const char* path;
    };
    for (const auto& c : {Case{"vendor.sim.test", "/move/other.php"}, Case{"item.sim.test", "/nothing"},
                          Case{"shop999.sim.test", "/"}}) {
        SCOPED_TRACE(std::string(c.host) + c.path);
        auto options = ProbeOptions().withResolve(server.resolveEntries());
        // An entry for shop999 is appended so the request reaches the server and the 404 comes
        // from it, not from a failed name lookup.
        options.resolve.push_back("shop999.sim.test:" + std::to_string(server.port()) + ":127.0.0.1");
        EXPECT_EQ(probe(server.baseUrl(c.host) + c.path, options).status, 404);
    }
}

} // namespace
