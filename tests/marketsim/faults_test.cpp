/*
 * Tests the fault switches of the simulated server. parseFaultSwitch reads "role:kind" text into a
 * role and a FaultKind, and the name table converts between names and kinds both ways. setFault
 * puts one kind on every host of a role and clearFaults removes all faults; faults can also be
 * given in ServerOptions before start. The file also checks that recorded requests keep bodies
 * only up to kMaxRecordedBody while counting the full size, and that idle connections are closed
 * after the idle timeout.
 */
#include "marketsim/faults.h"
#include "marketsim/server.h"
#include "support/http_probe.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace {

using fenwright::testsupport::probe;
using fenwright::testsupport::ProbeOptions;
using fenwright::testsupport::ProbeResult;
using fenwright::testsupport::rawExchange;
using marketsim::FaultKind;
using namespace std::chrono_literals;

TEST(FaultSwitch, ReadsRoleAndKindAndRefusesTheRest) {
    const struct {
        const char* text;
        bool valid;
        const char* role;
        FaultKind kind;
    } cases[] = {
        {"item:reset", true, "item", FaultKind::Reset},
        {"mobileDetail:never-answers", true, "mobileDetail", FaultKind::NeverAnswers},
        {"shop:redirect-loop", true, "shop", FaultKind::RedirectLoop},
        {"categoryData:html", true, "categoryData", FaultKind::Html},
        {"item", false, "", FaultKind::Reset},
        {"item:", false, "", FaultKind::Reset},
        {":reset", false, "", FaultKind::Reset},
        {"nowhere:reset", false, "", FaultKind::Reset},
        {"item:Reset", false, "", FaultKind::Reset},
        {"item:reset:x", false, "", FaultKind::Reset},
    };
    // The rejected cases cover a missing or empty kind, an empty or unknown role, a kind written
    // in the wrong case and a third field; their role and kind are not checked.
    for (const auto& c : cases) {
        const auto parsed = marketsim::parseFaultSwitch(c.text);
        ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->role, c.role) << c.text;
            EXPECT_EQ(parsed->kind, c.kind) << c.text;
        }
    }
    // Every listed name maps to its kind and back, so the table and the two lookups agree.
    for (const auto& [name, kind] : marketsim::faultKindNames()) {
        EXPECT_EQ(marketsim::faultKindNamed(name), kind);
        EXPECT_EQ(marketsim::faultKindName(kind), name);
    }
}

class Faults : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }

    // The options are taken by value, so each call adds the server's CA file and resolve entries
    // to its own copy.
    ProbeResult fetch(const std::string& host, const std::string& path, ProbeOptions options = {}) {
        options.caFile = server.caFile();
        options.resolve = server.resolveEntries();
        return probe(server.baseUrl(host) + path, options);
    }

    marketsim::Server server;
};

// Each fault is seen by a plain client as the failure it stands for, and only on the hosts of its role.
TEST_F(Faults, EveryKindFailsTheWayItsNameSays) {
    const struct {
        FaultKind kind;
        int curlCode;           // CURLE_OK when the exchange itself completes
        long status;            // checked when the exchange completes
        const char* bodyOrHead; // found in the body, or in the header block
    } cases[] = {
        {FaultKind::NeverAnswers, CURLE_OPERATION_TIMEDOUT, 0, ""},
        {FaultKind::Trickle, CURLE_OPERATION_TIMEDOUT, 0, ""},
        {FaultKind::EndlessBody, CURLE_OPERATION_TIMEDOUT, 0, ""},
        {FaultKind::CutBody, CURLE_PARTIAL_FILE, 0, ""},
        {FaultKind::Reset, CURLE_RECV_ERROR, 0, ""},
        {FaultKind::Garbage, CURLE_UNSUPPORTED_PROTOCOL, 0, ""},
        {FaultKind::OversizedHeader, CURLE_RECV_ERROR, 0, ""}, // curl refuses a header block past its limit
        {FaultKind::RedirectLoop, CURLE_OK, 302, "Location: http://item.sim.test:"},
        {FaultKind::RedirectPrivate, CURLE_OK, 302, "Location: http://10.9.8.7/item.htm?id=1"},
        {FaultKind::Html, CURLE_OK, 200, "<h1>Bad Gateway</h1>"},
    };
    for (const auto& c : cases) {
        const std::string name = marketsim::faultKindName(c.kind);
        SCOPED_TRACE(name);
        // Faults are cleared first so that only the kind under test is set, and only on the item
        // role.
        server.clearFaults();
        server.setFault("item", c.kind);
        // a fault that ends the exchange on its own gets time to do so on a slow (sanitized, loaded) machine
        const auto timeout = c.curlCode == CURLE_OPERATION_TIMEDOUT ? 1500ms : 20000ms;
        const auto result = fetch("item.sim.test", "/item.htm?id=1", ProbeOptions().withTimeout(timeout));
        if (c.kind == FaultKind::Garbage) {
            // curl names bytes that are not HTTP in more than one way, depending on how much it read
            EXPECT_NE(result.curlCode, CURLE_OK);
        } else {
            EXPECT_EQ(result.curlCode, c.curlCode);
        }
        // Status and text are checked only when the exchange completes; a failed exchange has no
        // status to compare.
        if (c.curlCode == CURLE_OK) {
            EXPECT_EQ(result.status, c.status);
            EXPECT_NE((result.body + result.headerBlock).find(c.bodyOrHead), std::string::npos);
        }
        // Under Trickle fewer than 64 body bytes may arrive before the client's 1.5 s timeout.
        if (c.kind == FaultKind::Trickle) {
            EXPECT_LT(result.body.size(), 64u) << "the answer came in a rush";
        }
        // another role answers as usual
        EXPECT_EQ(fetch("vendor.sim.test", "/move/pinpaici.php").status, 200);
    }
    // With no fault left, the item page completes normally again.
    server.clearFaults();
    EXPECT_EQ(fetch("item.sim.test", "/item.htm?id=1").curlCode, CURLE_OK);
}

TEST_F(Faults, ShopRoleCoversEveryShopHost) {
    // The fault is set on the role rather than a host, so shop1 answers the Html fault while the
    // item host is untouched.
    server.setFault("shop", FaultKind::Html);
    const auto shop = fetch("shop1.sim.test", "/search.htm");
    EXPECT_NE(shop.body.find("Bad Gateway"), std::string::npos);
    EXPECT_EQ(fetch("item.sim.test", "/item.htm?id=1").body.find("Bad Gateway"), std::string::npos);
}

TEST(FaultOptions, FaultsGivenAtStartAreInForce) {
    marketsim::ServerOptions options;
    // Faults given in the options are in force from start, without any call to setFault.
    options.faults = {{"vendor", FaultKind::Html}};
    marketsim::Server server(options);
    server.start();
    const auto result = probe(server.baseUrl("vendor.sim.test") + "/move/pinpaici.php",
                              ProbeOptions().withResolve(server.resolveEntries()));
    EXPECT_NE(result.body.find("Bad Gateway"), std::string::npos);
}

TEST(RequestRecord, KeepsBodiesOnlyUpToTheBoundAndCountsTheRest) {
    marketsim::Server server;
    server.start();
    // 10 bytes, exactly the bound, and 3 << 20 = 3,145,728 bytes cover below, at and above it.
    for (const std::size_t size : {std::size_t{10}, marketsim::kMaxRecordedBody, std::size_t{3} << 20}) {
        server.clearRequests();
        const std::string body(size, 'b');
        ProbeOptions options = ProbeOptions().withResolve(server.resolveEntries());
        options.postBody = body;
        probe(server.baseUrl("publish.sim.test") + "/upload", options);
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u) << size;
        EXPECT_EQ(requests[0].bodySize, size);
        // substr keeps a body up to the bound whole and cuts a longer one to its first
        // kMaxRecordedBody bytes, while bodySize still reports the full length.
        EXPECT_EQ(requests[0].body, body.substr(0, marketsim::kMaxRecordedBody)) << size;
    }
}

TEST(IdleConnections, AreClosedAfterTheIdleTimeout) {
    marketsim::ServerOptions options;
    // The 300 ms idle timeout is far below the 3 s bound checked below, which is in turn below
    // rawExchange's 5 s wait, so a pass means the server closed the connection itself.
    options.idleTimeout = 300ms;
    marketsim::Server server(options);
    server.start();
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"never speaks", ""},
        {"stops mid-request", "GET /item.htm HTTP/1.1\r\nHost: item.sim.test\r\n"},
        {"keeps a finished connection open", "GET /nothing HTTP/1.1\r\nHost: item.sim.test\r\n\r\n"},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        // rawExchange reads until the server closes, or gives up after 5 s of silence
        rawExchange(server.port(), c.bytes, 5s);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << c.name;
    }
}

} // namespace
