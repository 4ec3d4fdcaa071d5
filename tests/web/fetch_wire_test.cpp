/*
 * Checks, through the simulated server's request log, the exact header block each fetch operation
 * sends, and how each one treats the caller's address, https trust, redirects and compressed
 * answers. Each case registers a canned answer, calls one operation, and reads back the requests
 * the server recorded for that path. The Host line is checked apart from the table because it
 * carries the simulator's port. Table lines mark the caller's address with a placeholder, which
 * fill replaces before comparing.
 */
#include "fetch_sim.h"
#include "web/gzip.h"

#include <functional>

// What each operation puts on the wire, line by line, for the cases where the default header completion differs.
namespace {

using namespace fenwright::web;

// These are the agent and Accept lines each operation adds when the caller gives none. page, ex
// and comBasic each have their own, while com's lines are written inline in its table row.
const std::string kPageAgentLine = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR "
                                   "2.0.50727; .NET CLR 3.0.04506.648; .NET CLR 3.5.21022)";
const std::string kExAgentLine = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
const std::string kComAgentLine = "User-Agent: Mozilla/4.0 (compatible; Win32; WinHttp.WinHttpRequest.5)";
const std::string kPageAccept = "Accept: image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, "
                                "application/x-shockwave-flash, application/vnd.ms-excel, "
                                "application/vnd.ms-powerpoint, application/msword, */*";
const std::string kExAccept = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
                              "application/x-shockwave-flash, application/vnd.ms-excel, application/vnd.ms-powerpoint, "
                              "application/msword, */*";
// The default language line is left out by both page and ex when the caller's headers already
// carry an Accept-Language line.
const std::string kLanguage = "Accept-Language: zh-cn";
// page and ex send this form type only with a POST body, but both com operations send it even on a
// GET.
const std::string kForm = "Content-Type: application/x-www-form-urlencoded";

// One row of the wire table: the operation to call, the method and body expected on the wire, and
// the header lines expected after Host, in order.
struct WireCase {
    const char* name;
    // sends one request to the address and returns the body
    std::function<std::string(const std::string& address)> send;
    std::string method;
    // header lines after Host; "{url}" stands for the address
    std::vector<std::string> lines;
    std::string body;
};

std::string fill(std::string line, const std::string& address) {
    if (const auto at = line.find("{url}"); at != std::string::npos) {
        line.replace(at, 5, address);
    }
    return line;
}

class FetchWire : public FetchSim {};

TEST_F(FetchWire, EachOperationSendsItsHeaderBlock) {
    // Order matters in these rows. The caller's header text lands right after the agent line, and
    // a RefererNo marker drops the Referer line. A caller Accept-Language line removes the default
    // language, and for page the Accept line too. Text without a closing line break runs into the
    // next default line, as "X-Tail: 1" joined to the Accept line shows. ex puts a cookie line
    // straight after the agent line, while page puts it last.
    const std::vector<WireCase> cases = {
        {"page GET",
         [](const std::string& a) { return fetchPage({.url = a}); },
         "GET",
         {kPageAgentLine, kPageAccept, "Referer: {url}", kLanguage},
         ""},
        {"page GET with cookies",
         [](const std::string& a) { return fetchPage({.url = a, .cookies = "a=1; b=2"}); },
         "GET",
         {kPageAgentLine, kPageAccept, "Referer: {url}", kLanguage, "Cookie: a=1; b=2"},
         ""},
        {"page POST",
         [](const std::string& a) {
             // A seven-byte body gives "Content-Length: 7". The form type and length follow the
             // language line, and a cookie line, when given, comes after them.
             return fetchPage({.url = a, .method = RequestMethod::Post, .postData = "x=1&y=2"});
         },
         "POST",
         {kPageAgentLine, kPageAccept, "Referer: {url}", kLanguage, kForm, "Content-Length: 7"},
         "x=1&y=2"},
        {"page POST with cookies",
         [](const std::string& a) {
             return fetchPage({.url = a, .method = RequestMethod::Post, .postData = "x=1", .cookies = "s=9"});
         },
         "POST",
         {kPageAgentLine, kPageAccept, "Referer: {url}", kLanguage, kForm, "Content-Length: 3", "Cookie: s=9"},
         "x=1"},
        {"page POST with an empty body drops cookies and body lines",
         [](const std::string& a) { return fetchPage({.url = a, .method = RequestMethod::Post, .cookies = "s=9"}); },
         "POST",
         {kPageAgentLine, kPageAccept, "Referer: {url}", kLanguage},
         ""},
        {"page RefererNo",
         [](const std::string& a) { return fetchPage({.url = a, .headers = "X-Tag: 1\r\nRefererNo"}); },
         "GET",
         {kPageAgentLine, "X-Tag: 1", kPageAccept, kLanguage},
         ""},
        {"page with an Accept-Language line",
         [](const std::string& a) { return fetchPage({.url = a, .headers = "Accept-Language: en\r\n"}); },
         "GET",
         {kPageAgentLine, "Accept-Language: en", "Referer: {url}"},
         ""},
        {"page headers without a final line break",
         [](const std::string& a) { return fetchPage({.url = a, .headers = "X-Tail: 1"}); },
         "GET",
         {kPageAgentLine, "X-Tail: 1" + kPageAccept, "Referer: {url}", kLanguage},
         ""},
        {"page agent from the caller's headers",
         [](const std::string& a) { return fetchPage({.url = a, .headers = "User-Agent: Custom/1\r\n"}); },
         "GET",
         {"User-Agent: Custom/1", kPageAccept, "Referer: {url}", kLanguage},
         ""},
        {"ex GET",
         [](const std::string& a) { return fetchPageEx({.url = a}); },
         "GET",
         {kExAgentLine, kExAccept, "Referer: {url}", kLanguage},
         ""},
        {"ex GET with cookies",
         [](const std::string& a) { return fetchPageEx({.url = a, .cookies = "a=1"}); },
         "GET",
         {kExAgentLine, "Cookie: a=1", kExAccept, "Referer: {url}", kLanguage},
         ""},
        {"ex lower-case post",
         [](const std::string& a) { return fetchPageEx({.url = a, .method = "post", .postData = "q=1"}); },
         "post",
         {kExAgentLine, kExAccept, "Referer: {url}", kLanguage, kForm, "Content-Length: 3"},
         "q=1"},
        {"ex with an Accept-Language line",
         [](const std::string& a) { return fetchPageEx({.url = a, .headers = "Accept-Language: en\r\n"}); },
         "GET",
         {kExAgentLine, "Accept-Language: en", kExAccept, "Referer: {url}"},
         ""},
        {"com GET",
         [](const std::string& a) { return fetchPageCom({.url = a}); },
         "GET",
         {"Referer: {url}", kLanguage, "User-Agent: Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1)",
          "Accept: image/jpeg, application/x-ms-application, image/gif, application/xaml+xml, image/pjpeg, "
          "application/x-ms-xbap, application/x-shockwave-flash, application/vnd.ms-excel, "
          "application/vnd.ms-powerpoint, application/msword, */*",
          kForm},
         ""},
        {"com basic GET with cookies",
         [](const std::string& a) { return fetchPageComBasic({.url = a, .cookies = "k=1"}); },
         "GET",
         {kComAgentLine, "Referer: {url}",
          "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
          "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*",
          kLanguage, kForm, "Cookie: k=1"},
         ""},
    };
    // One canned answer serves every row, since all rows fetch the same path.
    canned("item.sim.test", "/wire", body("ok"));
    for (const WireCase& wire : cases) {
        SCOPED_TRACE(wire.name);
        // Clearing the log makes requestsTo see only this row's request.
        server().clearRequests();
        const std::string address = url("item.sim.test", "/wire");
        EXPECT_EQ(wire.send(address), "ok");
        const auto sent = requestsTo("/wire");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, wire.method);
        // In every row Host comes first and carries the simulator's port, so it is checked apart
        // from the table.
        EXPECT_EQ(sent[0].headerLines.at(0), "Host: item.sim.test:" + port());
        std::vector<std::string> expected;
        for (const std::string& line : wire.lines) {
            expected.push_back(fill(line, address));
        }
        EXPECT_EQ(linesWithoutHost(sent[0]), expected);
        EXPECT_EQ(sent[0].body, wire.body);
    }
}

TEST_F(FetchWire, AddressesKeepTheirHostPathAndPort) {
    canned("item.sim.test", "/p", body("p"));
    // The address has no scheme. fetchPage takes the request by reference and writes the address
    // it used back into it, which is how the added scheme shows up in bare.url.
    HttpRequest bare{.url = "item.sim.test:" + port() + "/p?x=1"};
    EXPECT_EQ(fetchPage(bare), "p");
    EXPECT_EQ(bare.url, "http://item.sim.test:" + port() + "/p?x=1") << "the caller's address gets the scheme";

    server().clearRequests();
    // A second scheme inside the query must not be taken as the start of the address, so target
    // and host stay those of the first part.
    EXPECT_EQ(fetchPage({.url = url("item.sim.test", "/p?next=https://other.example/x")}), "p");
    ASSERT_EQ(requestsTo("/p").size(), 1u);
    EXPECT_EQ(requestsTo("/p")[0].target, "/p?next=https://other.example/x");
    EXPECT_EQ(requestsTo("/p")[0].host, "item.sim.test");

    server().clearRequests();
    // The host written in capitals reaches the wire lower-cased, and the port is kept.
    EXPECT_EQ(fetchPageEx({.url = "ITEM.sim.test:" + port() + "/p"}), "p");
    EXPECT_EQ(headerValue(requestsTo("/p").at(0), "Host"), "item.sim.test:" + port()) << "host lower-cased";
}

// Each operation decides on its own whether an address already has a scheme, and writes its result
// back into the request. These cases pin down where those decisions differ.
TEST_F(FetchWire, SchemesArePutInFrontByEachOperationsOwnTest) {
    canned("item.sim.test", "/p", body("p"));
    const std::string hostAndPath = "item.sim.test:" + port() + "/p";
    // the odd address goes through the simulator as proxy, so its host "HTTP" is never looked up
    const std::string loopbackProxy = "127.0.0.1:" + port();
    struct Case {
        const char* name;
        // Takes the address by reference and leaves in it the url the operation settled on.
        std::function<std::string(std::string& address)> send;
        std::string address;
        std::string rewritten;
        std::string body; // "*" for any
    };
    const std::vector<Case> cases = {
        {"page: the scheme test is case-sensitive",
         [&](std::string& a) {
             HttpRequest page{.url = a, .proxy = loopbackProxy, .timeoutSeconds = 5};
             std::string got = fetchPage(page);
             a = page.url;
             return got;
         },
         "HTTP://" + hostAndPath, "http://HTTP://" + hostAndPath, "*"},
        {"com: an address without a scheme",
         [](std::string& a) {
             HttpRequestCom com{.url = a};
             std::string got = fetchPageCom(com);
             a = com.url;
             return got;
         },
         hostAndPath, "http://" + hostAndPath, "p"},
        {"com: an address beginning with http is used unchanged",
         [](std::string& a) {
             // com looks only at the four letters http, so "httpitem.sim.test:..." passes through
             // unchanged, and the expected answer is empty.
             HttpRequestCom com{.url = a};
             std::string got = fetchPageCom(com);
             a = com.url;
             return got;
         },
         "http" + hostAndPath, "http" + hostAndPath, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string address = c.address;
        const std::string got = c.send(address);
        EXPECT_EQ(address, c.rewritten);
        // Rows marked "*" only check the rewritten address.
        if (c.body != "*") {
            EXPECT_EQ(got, c.body);
        }
    }
}

TEST_F(FetchWire, HttpsHonoursTheWrittenPortInEveryOperation) {
    canned("item.sim.test", "/secure", body("secret page"));
    // Each of the four operations must connect to the port written in the https address and get
    // the page, so the server logs four requests, all over TLS.
    const std::string address = url("item.sim.test", "/secure", true);
    EXPECT_EQ(fetchPage({.url = address}), "secret page");
    EXPECT_EQ(fetchPageEx({.url = address}), "secret page");
    EXPECT_EQ(fetchPageCom({.url = address}), "secret page");
    EXPECT_EQ(fetchPageComBasic({.url = address}), "secret page");
    const auto sent = requestsTo("/secure");
    ASSERT_EQ(sent.size(), 4u);
    for (const auto& request : sent) {
        EXPECT_TRUE(request.tls);
    }
}

TEST_F(FetchWire, HttpsRefusesACertificateItCannotVerify) {
    canned("item.sim.test", "/secure", body("secret page"));
    // Without the simulator's CA the handshake fails: each operation returns an empty string, and
    // the server logs no request for the path.
    useSimulatorCa(false);
    const std::string address = url("item.sim.test", "/secure", true);
    EXPECT_EQ(fetchPage({.url = address}), "");
    EXPECT_EQ(fetchPageEx({.url = address}), "");
    EXPECT_EQ(fetchPageCom({.url = address}), "");
    EXPECT_TRUE(requestsTo("/secure").empty());
}

TEST_F(FetchWire, TheTrustedCertificatesFollowEachNewConfiguration) {
    canned("item.sim.test", "/secure", body("secret page"));
    const std::string address = url("item.sim.test", "/secure", true);
    // the store parsed for one configuration must not outlive it, in either direction
    for (const bool trusted : {true, false, true}) {
        SCOPED_TRACE(trusted ? "simulator CA configured" : "system store only");
        // The setting changes between fetches and must take effect at once, for both ex and com: a
        // true pass succeeds and the false pass fails.
        useSimulatorCa(trusted);
        EXPECT_EQ(fetchPageEx({.url = address}), trusted ? "secret page" : "");
        EXPECT_EQ(fetchPageCom({.url = address}), trusted ? "secret page" : "");
    }
}

TEST_F(FetchWire, RedirectsAreFollowedUnlessRefused) {
    marketsim::CannedResponse moved;
    moved.status = 302;
    // The 302 points at /target on the same host. Following it yields "arrived"; refusing it
    // yields the redirect's own body.
    moved.headers = {{"Location", url("item.sim.test", "/target")}};
    moved.body = "moved";
    canned("item.sim.test", "/from", moved);
    canned("item.sim.test", "/target", body("arrived"));
    EXPECT_EQ(fetchPage({.url = url("item.sim.test", "/from")}), "arrived");
    EXPECT_EQ(fetchPage({.url = url("item.sim.test", "/from"), .allowRedirect = false}), "moved");
    // When com does not follow the redirect, it reports the Location header in com.location.
    HttpRequestCom com{.url = url("item.sim.test", "/from"), .location = std::string(), .noRedirect = true};
    EXPECT_EQ(fetchPageCom(com), "moved");
    EXPECT_EQ(com.location, url("item.sim.test", "/target"));
}

TEST_F(FetchWire, ResponsesComeBackUndecoded) {
    marketsim::CannedResponse packed = body("category data");
    packed.gzipBody = true;
    canned("catdata.sim.test", "/cat2.aspx", packed);
    const std::string bytes = fetchPageEx({.url = url("catdata.sim.test", "/cat2.aspx?cid=1")});
    EXPECT_NE(bytes, "category data");
    EXPECT_EQ(gunzipBytes(bytes), "category data");
    EXPECT_EQ(headerValue(requestsTo("/cat2.aspx").at(0), "Accept-Encoding"), "<none>");
}

TEST_F(FetchWire, APostRedirectedToAGetCarriesNoBodyLines) {
    marketsim::CannedResponse moved;
    moved.status = 302;
    moved.headers = {{"Location", url("publish.sim.test", "/done")}};
    canned("publish.sim.test", "/post", moved);
    canned("publish.sim.test", "/done", body("done"));
    // A POST with a body and cookies that is answered by 302 must be followed as a GET carrying no
    // Content-Length.
    EXPECT_EQ(fetchPage({.url = url("publish.sim.test", "/post"),
                         .method = RequestMethod::Post,
                         .postData = "a=1",
                         .cookies = "s=1",
                         .timeoutSeconds = 5}),
              "done");
    const auto followed = requestsTo("/done");
    ASSERT_EQ(followed.size(), 1u);
    EXPECT_EQ(followed[0].method, "GET");
    EXPECT_EQ(headerValue(followed[0], "Content-Length"), "<none>");
}

} // namespace
