/*
 * Tests parseRequestHead, which reads a request head block, given here without its closing blank
 * line, into host, path, query, keep-alive and body framing. It also tests renderResponse, which
 * turns a CannedResponse into bytes together with a send length and a close flag.
 */
#include "marketsim/http_message.h"

#include <gtest/gtest.h>

namespace {

using marketsim::parseRequestHead;

TEST(RequestHead, TakesTheRequestApart) {
    struct Case {
        const char* name;
        std::string block;
        std::string host;
        std::string path;
        std::string query;
        bool keepAlive;
    };
    const Case cases[] = {
        {"origin form", "GET /a/b?x=1&y HTTP/1.1\r\nHost: Item.Sim.Test:8080", "item.sim.test", "/a/b", "x=1&y", true},
        {"proxy form", "GET http://shop3.sim.test:81/search.htm?p=2 HTTP/1.1\r\nHost: other", "shop3.sim.test",
         "/search.htm", "p=2", true},
        {"proxy form without path", "GET http://vendor.sim.test HTTP/1.1", "vendor.sim.test", "/", "", true},
        {"1.1 close", "GET / HTTP/1.1\r\nHost: a\r\nConnection: Close", "a", "/", "", false},
        {"1.0", "GET / HTTP/1.0", "", "/", "", false},
        {"1.0 keep-alive", "GET / HTTP/1.0\r\nconnection: Keep-Alive", "", "/", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto head = parseRequestHead(c.block, false);
        ASSERT_TRUE(head.has_value());
        // The host is lowercased and its port dropped; in proxy form it comes from the absolute
        // address, and the Host header is ignored.
        EXPECT_EQ(head->recorded.host, c.host);
        EXPECT_EQ(head->path, c.path);
        EXPECT_EQ(head->query, c.query);
        // HTTP/1.1 keeps the connection unless Connection says close, HTTP/1.0 closes it unless
        // Connection says keep-alive, and both header name and value are matched regardless of
        // case.
        EXPECT_EQ(head->keepAlive, c.keepAlive);
    }
}

TEST(RequestHead, RefusesWhatCannotBeFramed) {
    for (const char* block : {"GET", "GET /", "GET / FTP/1.0", " / HTTP/1.1", "POST / HTTP/1.1\r\nContent-Length: 5x",
                              "POST / HTTP/1.1\r\nContent-Length: -1"}) {
        SCOPED_TRACE(block);
        // Refused: a method alone, no version, a protocol other than HTTP, an empty method, and a
        // Content-Length that is not a plain non-negative number.
        EXPECT_FALSE(parseRequestHead(block, false).has_value());
    }
}

TEST(RequestHead, BodyFraming) {
    // The header name is matched in any case and the spaces around the value are trimmed.
    const auto sized = parseRequestHead("POST / HTTP/1.1\r\ncontent-length:  12 ", false);
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->contentLength, 12u);
    const auto chunked = parseRequestHead("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 3", false);
    ASSERT_TRUE(chunked);
    EXPECT_TRUE(chunked->chunked);
    // When Transfer-Encoding is chunked, Content-Length is ignored and left at 0.
    EXPECT_EQ(chunked->contentLength, 0u);
    const auto expecting = parseRequestHead("POST / HTTP/1.1\r\nExpect: 100-continue", false);
    ASSERT_TRUE(expecting);
    EXPECT_TRUE(expecting->expectContinue);
}

TEST(RenderedResponse, KeepsCannedFramingHeadersAndCutsTruncatedBodies) {
    marketsim::CannedResponse canned;
    canned.headers = {{"content-length", "99"}};
    canned.body = "abcd";
    const auto own = marketsim::renderResponse(canned, true, false);
    // A canned Content-Length is sent as given, even when it is wrong, and no computed one is
    // added.
    EXPECT_EQ(own.bytes.find("Content-Length: 4"), std::string::npos);
    EXPECT_NE(own.bytes.find("content-length: 99\r\n"), std::string::npos);

    marketsim::CannedResponse truncated;
    truncated.body = "abcdefgh";
    truncated.truncateBody = true;
    const auto cut = marketsim::renderResponse(truncated, true, false);
    EXPECT_TRUE(cut.closeAfter);
    // sendLength stops the bytes after half of the 8-byte body, so the last 8 bytes sent are the
    // blank line and "abcd"; the header still announces 8, and closeAfter ends the connection.
    EXPECT_EQ(cut.bytes.substr(0, cut.sendLength).substr(cut.sendLength - 8), "\r\n\r\nabcd");
    EXPECT_NE(cut.bytes.find("Content-Length: 8\r\n"), std::string::npos);
}

} // namespace
