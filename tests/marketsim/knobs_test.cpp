/*
 * Tests the canned-response knobs of the simulated server. setCanned binds a CannedResponse to a
 * host and path, and an empty host matches any host. Its fields control status, headers, body,
 * delay, silence, closing, truncation, gzip, header padding and redirects. setLatency holds back
 * every answer, and clearCanned drops all bindings so paths answer 404 again.
 */
#include "marketsim/server.h"
#include "support/http_probe.h"

#include <gtest/gtest.h>

namespace {

using fenwright::testsupport::probe;
using fenwright::testsupport::ProbeOptions;
using fenwright::testsupport::ProbeResult;
using namespace std::chrono_literals;

class CannedKnobs : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }

    // Every fetch goes to the item host; the options are copied so the CA file and resolve entries
    // are added per call.
    ProbeResult fetch(const std::string& path, ProbeOptions options = {}) {
        options.caFile = server.caFile();
        options.resolve = server.resolveEntries();
        return probe(server.baseUrl("item.sim.test") + path, options);
    }

    marketsim::Server server;
};

TEST_F(CannedKnobs, SendsStatusHeadersInOrderAndBody) {
    marketsim::CannedResponse canned;
    canned.status = 403;
    canned.headers = {
        {"Set-Cookie", "a=1; path=/"}, {"X-Middle", "m"}, {"Set-Cookie", "b=2; path=/"}, {"Set-Cookie", "c=; path=/"}};
    canned.body = "denied";
    server.setCanned("item.sim.test", "/item.htm", canned);
    const auto result = fetch("/item.htm?id=1");
    ASSERT_EQ(result.curlCode, 0);
    EXPECT_EQ(result.status, 403);
    EXPECT_EQ(result.body, "denied");
    // rfind from position 0 can only match at the start, so this checks that the header block
    // begins with the status line and the headers in their given order, duplicates and empty
    // cookie values included.
    EXPECT_EQ(result.headerBlock.rfind("HTTP/1.1 403 Forbidden\r\n"
                                       "Set-Cookie: a=1; path=/\r\n"
                                       "X-Middle: m\r\n"
                                       "Set-Cookie: b=2; path=/\r\n"
                                       "Set-Cookie: c=; path=/\r\n",
                                       0),
              0u)
        << result.headerBlock;
}

TEST_F(CannedKnobs, ExactHostWinsOverAnyHostAndQueryIsIgnored) {
    marketsim::CannedResponse anyHost;
    anyHost.body = "any";
    marketsim::CannedResponse itemHost;
    itemHost.body = "item";
    server.setCanned("", "/p", anyHost);
    // Host matching ignores case, so the uppercase host still wins over the any-host entry for the
    // item host, and the query string plays no part in the match.
    server.setCanned("ITEM.sim.test", "/p", itemHost);
    EXPECT_EQ(fetch("/p?q=1").body, "item");
    const auto options = ProbeOptions().withResolve(server.resolveEntries());
    // The mall host has no exact entry and falls back to the any-host one.
    EXPECT_EQ(probe(server.baseUrl("mall.sim.test") + "/p", options).body, "any");
    server.clearCanned();
    EXPECT_EQ(fetch("/p").status, 404);
}

TEST_F(CannedKnobs, FailureKnobsShowAsTransportErrors) {
    struct Case {
        const char* name;
        marketsim::CannedResponse canned;
        std::chrono::milliseconds clientTimeout;
        int curlCode;
    };
    marketsim::CannedResponse delayed;
    delayed.delay = 3s;
    marketsim::CannedResponse never;
    never.neverAnswer = true;
    marketsim::CannedResponse closing;
    closing.closeWithoutAnswer = true;
    marketsim::CannedResponse truncated;
    truncated.body = std::string(1000, 'x');
    truncated.truncateBody = true;
    const Case cases[] = {
        {"delay longer than the client waits", delayed, 400ms, 28},
        {"never answers", never, 400ms, 28},
        {"closes without an answer", closing, 5s, 52},
        {"body cut short", truncated, 5s, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setCanned("", "/knob", c.canned);
        const auto result = fetch("/knob", ProbeOptions().withTimeout(c.clientTimeout));
        // The delay case and the never-answering case are both cut off by the 400 ms client
        // timeout and expect the same code; the other two cases use 5 s, so the server's behaviour
        // rather than the wait decides.
        EXPECT_EQ(result.curlCode, c.curlCode);
        if (c.canned.truncateBody) {
            // Truncation sends half of the body, 500 of the 1000 bytes, before the connection
            // ends.
            EXPECT_EQ(result.body, std::string(500, 'x'));
        }
    }
}

TEST_F(CannedKnobs, DelayedAnswerArrivesWhenTheClientWaitsLongEnough) {
    marketsim::CannedResponse delayed;
    delayed.delay = 300ms;
    delayed.body = "late";
    server.setCanned("", "/late", delayed);
    // A 300 ms delay is well inside the 10 s timeout, so the answer arrives whole.
    const auto result = fetch("/late", ProbeOptions().withTimeout(10s));
    EXPECT_EQ(result.curlCode, 0);
    EXPECT_EQ(result.body, "late");
}

TEST_F(CannedKnobs, GlobalLatencyHoldsBackEveryAnswer) {
    server.setLatency(3s);
    EXPECT_EQ(fetch("/anything", ProbeOptions().withTimeout(400ms)).curlCode, 28);
    // Latency applies to every later request until it is reset; 0 ms removes it.
    server.setLatency(0ms);
    EXPECT_EQ(fetch("/anything", ProbeOptions().withTimeout(5s)).curlCode, 0);
}

TEST_F(CannedKnobs, GzipBodyIsCompressedOnTheWire) {
    marketsim::CannedResponse zipped;
    zipped.body = "宝贝 data, repeated repeated repeated";
    zipped.gzipBody = true;
    server.setCanned("", "/z", zipped);
    const auto raw = fetch("/z");
    ASSERT_GE(raw.body.size(), 2u);
    // The first two bytes are the gzip magic number, which shows the body left the server
    // compressed; with decoding() the client unpacks it back to the original text.
    EXPECT_EQ(raw.body.substr(0, 2), "\x1f\x8b");
    EXPECT_NE(raw.headerBlock.find("Content-Encoding: gzip\r\n"), std::string::npos);
    EXPECT_EQ(fetch("/z", ProbeOptions().decoding()).body, zipped.body);
}

TEST_F(CannedKnobs, PadsHeaderBlockToTheAskedSize) {
    // Sizes on either side of 2048 and one far above it; the header block the client sees must
    // come out at exactly the asked size.
    for (const std::size_t size : {std::size_t{2047}, std::size_t{2048}, std::size_t{2049}, std::size_t{20000}}) {
        SCOPED_TRACE(size);
        marketsim::CannedResponse padded;
        padded.headers = {{"Set-Cookie", "a=1"}};
        padded.body = "ok";
        padded.padHeaderBlockTo = size;
        server.setCanned("", "/pad", padded);
        const auto result = fetch("/pad");
        ASSERT_EQ(result.curlCode, 0);
        EXPECT_EQ(result.headerBlock.size(), size);
        EXPECT_EQ(result.body, "ok");
    }
}

TEST_F(CannedKnobs, RedirectLeadsToItsTarget) {
    server.setCanned("item.sim.test", "/old",
                     marketsim::redirectTo(server.baseUrl("vendor.sim.test") + "/move/pinpaici.php"));
    // Without following, the client stops at the 302.
    const auto stopped = fetch("/old");
    EXPECT_EQ(stopped.status, 302);
    const auto followed = fetch("/old", ProbeOptions().following());
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.effectiveUrl, server.baseUrl("vendor.sim.test") + "/move/pinpaici.php");
}

TEST_F(CannedKnobs, HeadRequestGetsHeadersWithoutBody) {
    marketsim::CannedResponse canned;
    canned.body = "0123456789";
    server.setCanned("", "/h", canned);
    const std::string reply = fenwright::testsupport::rawExchange(
        server.port(), "HEAD /h HTTP/1.1\r\nHost: item.sim.test\r\nConnection: close\r\n\r\n");
    // A HEAD answer announces the length the body would have but ends right after the blank line;
    // Connection: close lets rawExchange return once the server closes.
    EXPECT_NE(reply.find("Content-Length: 10\r\n"), std::string::npos) << reply;
    EXPECT_EQ(reply.substr(reply.size() - 4), "\r\n\r\n") << reply;
}

} // namespace
