/*
 * Drives the upload client step by step (open, set headers, send a large body, read the answer),
 * then checks in the simulator's request log exactly what went out. The second case shows that
 * when open rejects an address, send fails and responseText stays empty.
 */
#include "fetch_sim.h"
#include "web/winhttp_client.h"

// The upload client: a large body with its own headers, and the answer decoded to GBK.
namespace {

using namespace fenwright::web;

class FetchUploadClient : public FetchSim {};

TEST_F(FetchUploadClient, SendsALargeBodyAndDecodesTheAnswer) {
    canned("picture.sim.test", "/upload", body(utf8(u8"{\"fullUrl\":\"图片\"}")));
    // The body is 200000 bytes and its first five bytes read "start". The simulator keeps only a
    // prefix, and comparing that prefix below shows the body was sent from its beginning.
    std::string multipart(200000, 'b');
    multipart.replace(0, 5, "start");
    WinHttpClient client;
    // The method is given in lower case, yet the log below shows POST. A result of 1 means the
    // address was accepted.
    ASSERT_EQ(client.open("post", url("picture.sim.test", "/upload", true)), 1);
    client.setRequestHeader("Content-Type", "multipart/form-data; boundary=xyz");
    client.setRequestHeader("Cookie", "a=1");
    // Header names are matched without regard to case: the expected block holds a single Cookie
    // line, carrying the later value a=2.
    client.setRequestHeader("cookie", "a=2");
    client.setRequestHeader("X-Name", "图片");
    client.setTimeouts(60000);
    ASSERT_TRUE(client.send(multipart));
    EXPECT_EQ(client.responseText(), "{\"fullUrl\":\"图片\"}");
    const auto sent = requestsTo("/upload");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    // the simulator keeps the first 64 KiB of a body and its whole length
    EXPECT_EQ(sent[0].bodySize, multipart.size());
    EXPECT_EQ(sent[0].body, multipart.substr(0, sent[0].body.size()));
    EXPECT_FALSE(sent[0].body.empty());
    // The caller's headers keep their order, and Content-Length is added after them.
    EXPECT_EQ(linesWithoutHost(sent[0]),
              (std::vector<std::string>{"Content-Type: multipart/form-data; boundary=xyz", "Cookie: a=2",
                                        utf8(u8"X-Name: 图片"), "Content-Length: 200000"}));
}

TEST_F(FetchUploadClient, AnAddressItCannotUseOpensNothing) {
    WinHttpClient client;
    EXPECT_EQ(client.open("POST", "not an address"), 0);
    EXPECT_FALSE(client.send("body"));
    EXPECT_EQ(client.responseText(), "");
}

} // namespace
