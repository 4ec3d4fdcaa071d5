/*
 * Tests the request-rate block, both through a running server and on the gate alone.
 * BlockGate::blocked takes a client address and a time point and counts that client's recent
 * requests. Once the count passes the limit within the window, requests are refused until the
 * block has run its length, and then counting starts again.
 */
#include "marketsim/block_gate.h"
#include "marketsim/server.h"
#include "support/http_probe.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

using fenwright::testsupport::probe;
using fenwright::testsupport::ProbeOptions;
using fenwright::testsupport::ProbeResult;
using namespace std::chrono_literals;

class BlockKnob : public ::testing::Test {
protected:
    BlockKnob() : server(optionsWithBlock()) { server.start(); }

    static marketsim::ServerOptions optionsWithBlock() {
        marketsim::ServerOptions options;
        // Three requests are allowed in a 10 s window and a block lasts 400 ms, so the 450 ms
        // sleep below outlasts it.
        options.block = {3, 10s, 400ms, 0};
        return options;
    }
    ProbeResult fetch(const std::string& host, const std::string& path) {
        return probe(server.baseUrl(host) + path, ProbeOptions().withResolve(server.resolveEntries()));
    }
    static bool isVerification(const ProbeResult& result) {
        return result.status == 200 && result.body.find("_____tmd_____/punish") != std::string::npos;
    }

    marketsim::Server server;
};

// Three requests pass; the fourth starts the block, in which pages answer the verification page and the JSON
// services 429, while the login page and the pictures stay open; after it the count starts over.
TEST_F(BlockKnob, TheRequestAfterTheLimitStartsABlockThatEnds) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(isVerification(fetch("item.sim.test", "/item.htm?id=1"))) << i;
    }
    EXPECT_TRUE(isVerification(fetch("item.sim.test", "/item.htm?id=1")));
    EXPECT_TRUE(isVerification(fetch("shop1.sim.test", "/")));
    const ProbeResult json = fetch("mdetail.sim.test", "/detail?id=1");
    EXPECT_EQ(json.status, 429) << json.body;
    EXPECT_NE(fetch("login.sim.test", "/").body.find("TPL_username"), std::string::npos);
    EXPECT_EQ(server.blocksStarted(), 1);

    std::this_thread::sleep_for(450ms);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(isVerification(fetch("item.sim.test", "/item.htm?id=1"))) << "after the block " << i;
    }
    EXPECT_TRUE(isVerification(fetch("item.sim.test", "/item.htm?id=1"))) << "the count started over";
    EXPECT_EQ(server.blocksStarted(), 2);
}

// Requests spread wider than the window never add up to a block.
TEST(BlockGate, RequestsOutsideTheWindowDoNotCount) {
    marketsim::BlockGate gate;
    gate.setKnob({2, 100ms, 1s, 0});
    const auto start = marketsim::BlockGate::Clock::now();
    for (int i = 0; i < 10; ++i) {
        // Requests 60 ms apart never put more than two inside any 100 ms window; at 560 ms the
        // requests at 480, 540 and 560 make three, which starts a one-second block.
        EXPECT_FALSE(gate.blocked("127.0.0.1", start + i * 60ms)) << i;
    }
    EXPECT_TRUE(gate.blocked("127.0.0.1", start + 560ms));
    EXPECT_FALSE(gate.blocked("127.0.0.2", start + 560ms)) << "another client has its own count";
    // Still inside the block begun at 560 ms, which runs until 1560 ms; at 1600 ms it is over and
    // the count has started over.
    EXPECT_TRUE(gate.blocked("127.0.0.1", start + 1500ms));
    EXPECT_FALSE(gate.blocked("127.0.0.1", start + 1600ms));
    marketsim::BlockGate once;
    // With the last value 1 only one block is ever started, so the requests at 20 ms, past the 10
    // ms block, all pass although each one exceeds the limit of 1.
    once.setKnob({1, 1s, 10ms, 1});
    EXPECT_FALSE(once.blocked("127.0.0.1", start));
    EXPECT_TRUE(once.blocked("127.0.0.1", start));
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(once.blocked("127.0.0.1", start + 20ms)) << "one block only";
    }
    // A gate never given a knob blocks nothing.
    marketsim::BlockGate off;
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(off.blocked("127.0.0.1", start));
    }
}

} // namespace
