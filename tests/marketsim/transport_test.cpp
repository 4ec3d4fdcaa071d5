/*
 * Tests connection handling: one port for plain HTTP and TLS, certificate names, verbatim
 * recording, chunked bodies, keep-alive, malformed input, loopback-only binding and stopping with
 * clients attached. probe reports what a libcurl client sees. rawExchange sends exact bytes and
 * returns whatever arrives before its time limit, which allows odd casing, repeated headers and
 * pipelining. server.requests() is read afterwards to see what was recorded.
 */
#include "marketsim/server.h"
#include "support/http_probe.h"

#include <future>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {

using fenwright::testsupport::probe;
using fenwright::testsupport::ProbeOptions;
using fenwright::testsupport::rawExchange;

class ServerTransport : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }
    ProbeOptions trusting() const {
        // Trusting the server's own CA file lets HTTPS probes verify its certificate.
        return ProbeOptions().withCa(server.caFile()).withResolve(server.resolveEntries());
    }

    marketsim::Server server;
};

TEST_F(ServerTransport, OnePortAnswersPlainAndEncrypted) {
    for (const bool https : {false, true}) {
        SCOPED_TRACE(https ? "https" : "http");
        const auto result = probe(server.baseUrl("vendor.sim.test", https) + "/move/pinpaici.php", trusting());
        ASSERT_EQ(result.curlCode, 0);
        EXPECT_EQ(result.status, 200);
        // Skips the lead byte the brand list starts with and compares the first word and its
        // comma, written in the file's own encoding.
        EXPECT_EQ(result.body.substr(1, 5), "森语,");
        ASSERT_FALSE(server.requests().empty());
        // The recorded tls flag shows which transport the shared port detected.
        EXPECT_EQ(server.requests().back().tls, https);
    }
}

TEST_F(ServerTransport, CertificateCoversEveryServedName) {
    for (const char* host : {"item.sim.test", "shop3.sim.test", "sim.test", "localhost", "127.0.0.1"}) {
        SCOPED_TRACE(host);
        ProbeOptions options = trusting();
        options.resolve.push_back(std::string("sim.test:") + std::to_string(server.port()) + ":127.0.0.1");
        options.resolve.push_back(std::string("localhost:") + std::to_string(server.port()) + ":127.0.0.1");
        const auto result = probe(server.baseUrl(host, true) + "/", options);
        EXPECT_EQ(result.curlCode, 0); // the handshake verified the name; any HTTP status will do
        EXPECT_NE(result.status, 0);
    }
}

TEST_F(ServerTransport, ClientWithoutTheCaRefusesTheCertificate) {
    ProbeOptions options = trusting();
    options.caFile.clear();
    const auto result = probe(server.baseUrl("login.sim.test", true) + "/", options);
    EXPECT_EQ(result.curlCode, 60); // CURLE_PEER_FAILED_VERIFICATION
    // Verification fails in the handshake, so no request is ever recorded.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ServerTransport, RecordsHeaderLinesExactlyAsSentAndInOrder) {
    // Lower-case method, mixed-case Host with a port, repeated Cookie headers and a padded Accept
    // value. Recording must keep all of these verbatim; only host is lower-cased and stripped of
    // its port.
    const std::string request = "post /publish?x=1 HTTP/1.1\r\n"
                                "Host: Publish.SIM.test:" +
                                std::to_string(server.port()) +
                                "\r\n"
                                "zeta: 1\r\n"
                                "Cookie: a=1\r\n"
                                "Accept:  */*  \r\n"
                                "Cookie: b=2\r\n"
                                "Content-Length: 5\r\n"
                                "\r\n"
                                "hello";
    // The time limit ends the exchange, since the connection may stay open.
    rawExchange(server.port(), request, std::chrono::milliseconds(300));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& recorded = requests[0];
    EXPECT_EQ(recorded.requestLine, "post /publish?x=1 HTTP/1.1");
    EXPECT_EQ(recorded.method, "post");
    EXPECT_EQ(recorded.target, "/publish?x=1");
    EXPECT_EQ(recorded.host, "publish.sim.test");
    EXPECT_EQ(recorded.headerLines,
              (std::vector<std::string>{"Host: Publish.SIM.test:" + std::to_string(server.port()), "zeta: 1",
                                        "Cookie: a=1", "Accept:  */*  ", "Cookie: b=2", "Content-Length: 5"}));
    EXPECT_EQ(recorded.body, "hello");
}

TEST_F(ServerTransport, DecodesChunkedBodies) {
    const std::string request = "POST /x HTTP/1.1\r\nHost: relay.sim.test\r\nTransfer-Encoding: chunked\r\n\r\n"
                                "4\r\n_id=\r\n6;ext=1\r\n123456\r\n0\r\nX-Trailer: t\r\n\r\n";
    const std::string reply = rawExchange(server.port(), request, std::chrono::milliseconds(300));
    EXPECT_EQ(reply.rfind("HTTP/1.1 404", 0), 0u) << reply;
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].body, "_id=123456");
}

TEST_F(ServerTransport, KeepsConnectionsAliveByProtocolVersion) {
    struct Case {
        const char* name;
        std::string version;
        std::string connection;
        int answers; // two pipelined requests: 1 when the first answer closes the connection
    };
    const Case cases[] = {
        {"1.1 default", "HTTP/1.1", "", 2},
        {"1.1 close", "HTTP/1.1", "Connection: close\r\n", 1},
        {"1.0 default", "HTTP/1.0", "", 1},
        {"1.0 keep-alive", "HTTP/1.0", "Connection: keep-alive\r\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each request ends in a blank line, so sending it twice pipelines two requests on one
        // connection.
        const std::string one = "GET /nothing " + c.version + "\r\nHost: item.sim.test\r\n" + c.connection + "\r\n";
        const std::string reply = rawExchange(server.port(), one + one, std::chrono::milliseconds(400));
        int answers = 0;
        // Answers are counted by status line; the server replies HTTP/1.1 even to 1.0 requests.
        for (auto at = reply.find("HTTP/1.1 404"); at != std::string::npos; at = reply.find("HTTP/1.1 404", at + 1)) {
            ++answers;
        }
        EXPECT_EQ(answers, c.answers) << reply;
    }
}

TEST_F(ServerTransport, AnswersMalformedRequestLineWithBadRequest) {
    const std::string reply = rawExchange(server.port(), "NONSENSE\r\n\r\n", std::chrono::milliseconds(300));
    EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0u) << reply;
}

TEST(ServerBind, RefusesAddressesOutsideLoopback) {
    struct Case {
        const char* address;
        bool accepted;
    };
    const Case cases[] = {{"0.0.0.0", false},   {"10.1.2.3", false}, {"192.168.0.1", false},
                          {"::1", false},       {"::", false},       {"localhost", false},
                          {"128.0.0.1", false}, {"127.0.0.1", true}, {"127.0.0.2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        marketsim::ServerOptions options;
        options.bindAddress = c.address;
        marketsim::Server server(options);
        if (c.accepted) {
            EXPECT_NO_THROW(server.start());
            EXPECT_NE(server.port(), 0);
        } else {
            EXPECT_THROW(server.start(), std::invalid_argument);
        }
    }
}

TEST(ConcurrentServer, StopReturnsWithSilentAndWaitingConnectionsOpen) {
    marketsim::Server server;
    server.start();
    // These two requests are held without a reply, one forever and one for an hour, so stop must
    // end them rather than wait.
    marketsim::CannedResponse never;
    never.neverAnswer = true;
    server.setCanned("", "/never", never);
    marketsim::CannedResponse slow;
    slow.delay = std::chrono::hours(1);
    server.setCanned("", "/slow", slow);
    const auto port = server.port();
    // The silent client sends nothing, so only three requests are ever recorded; the loop below
    // waits for exactly those three.
    auto silent = std::async(std::launch::async, [port] { return rawExchange(port, "", std::chrono::seconds(30)); });
    auto waiting = std::async(std::launch::async, [port] {
        return rawExchange(port, "GET /never HTTP/1.1\r\nHost: a\r\n\r\n", std::chrono::seconds(30));
    });
    auto delayed = std::async(std::launch::async, [port] {
        return rawExchange(port, "GET /slow HTTP/1.1\r\nHost: a\r\n\r\n", std::chrono::seconds(30));
    });
    auto idle = std::async(std::launch::async, [port] {
        return rawExchange(port, "GET /x HTTP/1.1\r\nHost: a\r\n\r\n", std::chrono::seconds(30));
    });
    while (server.requests().size() < 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // a hang here is the fault; the bound only turns it into a failure instead of a stuck suite
    auto stopped = std::async(std::launch::async, [&server] { server.stop(); });
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // every client sees its connection end rather than waiting for its own 30 s limit
    for (auto* client : {&silent, &waiting, &delayed, &idle}) {
        EXPECT_EQ(client->wait_for(std::chrono::seconds(20)), std::future_status::ready);
    }
    // The idle client got its 404 before stop while its connection stayed open.
    EXPECT_NE(idle.get().find("404"), std::string::npos);
    // The never-answered request's connection closes with no bytes sent.
    EXPECT_EQ(waiting.get(), "");
}

TEST(ConcurrentServer, RecordsEveryRequestFromManyClients) {
    marketsim::Server server;
    server.start();
    constexpr int kClients = 6;
    constexpr int kRequestsEach = 5;
    std::vector<std::future<int>> clients;
    for (int client = 0; client < kClients; ++client) {
        clients.push_back(std::async(std::launch::async, [&server, client] {
            int ok = 0;
            const auto options = ProbeOptions().withCa(server.caFile()).withResolve(server.resolveEntries());
            for (int i = 0; i < kRequestsEach; ++i) {
                // Alternating per request means HTTP and HTTPS are served concurrently.
                const bool https = (client + i) % 2 == 0;
                const auto result =
                    probe(server.baseUrl("vendor.sim.test", https) + "/move/pinpaici.php?c=" + std::to_string(client) +
                              "&i=" + std::to_string(i),
                          options);
                ok += result.curlCode == 0 && result.status == 200 ? 1 : 0;
            }
            return ok;
        }));
    }
    for (auto& client : clients) {
        EXPECT_EQ(client.get(), kRequestsEach);
    }
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), static_cast<std::size_t>(kClients * kRequestsEach));
    std::set<std::string> targets;
    for (const auto& request : requests) {
        targets.insert(request.target);
    }
    // Each target carries its client and index, so as many distinct targets as requests shows each
    // request was recorded once.
    EXPECT_EQ(targets.size(), requests.size());
}

} // namespace
