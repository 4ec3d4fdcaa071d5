/*
 * Checks how cookies pass between the fetch operations, the shared CookieJar and the wire. Each
 * test cans responses in the FetchSim simulator, runs fetchPage, fetchPageEx, fetchPageCom or
 * fetchPageComBasic, and then reads either the request fields the operation wrote or the headers
 * the simulator received, through requestsTo and headerValue. A cookie one operation stores is
 * sent by the others, and the jar's host, path and secure matching decide what each request
 * carries.
 */
#include "fetch_sim.h"
#include "web/cookies.h"

#include <functional>

// Cookies between the operations, the jar and the wire.
namespace {

using namespace fenwright::web;

class FetchCookies : public FetchSim {
protected:
    // Cans a "set" body with one Set-Cookie header for each entry. The vector is taken by value,
    // so the strings can be moved into the headers.
    void setCookies(const std::string& host, const std::string& path, std::vector<std::string> cookies) {
        marketsim::CannedResponse response = body("set");
        for (std::string& cookie : cookies) {
            response.headers.emplace_back("Set-Cookie", std::move(cookie));
        }
        canned(host, path, response);
    }
};

TEST_F(FetchCookies, EachOperationReportsTheResponseCookiesInItsOwnForm) {
    setCookies("item.sim.test", "/two", {"a=1; path=/", "b=2; path=/"});
    setCookies("item.sim.test", "/three", {"a=1; path=/", "b=2; path=/", "c=; path=/"});
    setCookies("item.sim.test", "/bare", {"z=9"});
    struct Case {
        const char* path;
        std::string page;
        std::string ex;
        std::string com;
    };
    // Each operation writes the cookies it got in its own form. fetchPage writes "a=1;b=2;" with
    // no spaces, fetchPageEx joins with "; " and drops the empty "c=", and fetchPageCom keeps "c="
    // and ends with "; ".
    const std::vector<Case> cases = {
        {"/two", "a=1;b=2;", "a=1; b=2", "a=1; b=2; "},
        {"/three", "a=1;b=2;c=;", "a=1; b=2", "a=1; b=2; c=; "},
        // a cookie without attributes is not lost
        {"/bare", "z=9;", "z=9", "z=9; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // returnedCookies starts as an empty string rather than nullopt, which asks the operation
        // to fill it.
        HttpRequest page{.url = url("item.sim.test", c.path), .returnedCookies = std::string()};
        EXPECT_EQ(fetchPage(page), "set");
        EXPECT_EQ(page.returnedCookies, c.page);
        HttpRequestEx ex{.url = url("item.sim.test", c.path), .returnedCookies = std::string()};
        EXPECT_EQ(fetchPageEx(ex), "set");
        EXPECT_EQ(ex.returnedCookies, c.ex);
        HttpRequestCom com{.url = url("item.sim.test", c.path), .returnedCookies = std::string()};
        EXPECT_EQ(fetchPageCom(com), "set");
        EXPECT_EQ(com.returnedCookies, c.com);
    }
}

TEST_F(FetchCookies, OutputsAreWrittenOnlyWhenAsked) {
    setCookies("item.sim.test", "/two", {"a=1; path=/"});
    HttpRequest page{.url = url("item.sim.test", "/two")};
    fetchPage(page);
    // Left as nullopt, the output fields stay unset after the fetch.
    EXPECT_FALSE(page.returnedCookies.has_value());
    EXPECT_FALSE(page.returnedHeaders.has_value());
    // Starting from "old=0", each of the two calls appends "a=1". The basic operation also fills
    // referer with the URL and sets the method to GET.
    HttpRequestComBasic basic{.url = url("item.sim.test", "/two"), .returnedCookies = std::string("old=0")};
    fetchPageComBasic(basic);
    fetchPageComBasic(basic);
    EXPECT_EQ(basic.returnedCookies, "old=0; a=1; a=1") << "the basic operation appends to what it was given";
    EXPECT_EQ(basic.referer, basic.url);
    EXPECT_EQ(basic.method, "GET");
}

TEST_F(FetchCookies, CookiesSetThroughOneOperationAreSentByAnother) {
    setCookies("item.sim.test", "/login", {"sid=abc; path=/"});
    canned("item.sim.test", "/page", body("page"));
    // The cookie set in reply to fetchPage goes into the jar, and both later requests to /page
    // carry it.
    fetchPage({.url = url("item.sim.test", "/login")});
    fetchPageEx({.url = url("item.sim.test", "/page")});
    fetchPage({.url = url("item.sim.test", "/page")});
    const auto sent = requestsTo("/page");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(headerValue(sent[0], "Cookie"), "sid=abc");
    EXPECT_EQ(headerValue(sent[1], "Cookie"), "sid=abc");
}

TEST_F(FetchCookies, ExplicitCookiesAreSentAloneAndStoredByFetchPage) {
    CookieJar::instance().add("jar", "1", "item.sim.test");
    setCookies("item.sim.test", "/login", {"fresh=2; path=/"});
    canned("item.sim.test", "/page", body("page"));
    // An explicit cookie text replaces the jar's cookies for that request, so "jar=1" is not sent,
    // while the answer's "fresh=2" is still stored.
    fetchPage({.url = url("item.sim.test", "/login"), .cookies = "mine=3"});
    fetchPageEx({.url = url("item.sim.test", "/page")});
    EXPECT_EQ(headerValue(requestsTo("/login").at(0), "Cookie"), "mine=3");
    EXPECT_EQ(cookiePairs(headerValue(requestsTo("/page").at(0), "Cookie")),
              (std::vector<std::string>{"fresh=2", "jar=1"}));
}

TEST_F(FetchCookies, FetchPageExStoresExplicitCookieAnswersOnlyWithKeepCookies) {
    setCookies("item.sim.test", "/a", {"kept=1; path=/"});
    setCookies("item.sim.test", "/b", {"dropped=1; path=/"});
    // With explicit cookies, fetchPageEx stores the answer's cookies only when keepCookies is set,
    // so "dropped" never reaches the jar.
    fetchPageEx({.url = url("item.sim.test", "/a"), .cookies = "x=1", .keepCookies = true});
    fetchPageEx({.url = url("item.sim.test", "/b"), .cookies = "x=1"});
    EXPECT_EQ(CookieJar::instance().cookiesFor(url("item.sim.test", "/")), "kept=1");
}

// fetchPageCom merges the jar's cookies for its own address into the caller's text, and keeps the answer's cookies
// as the host set them: no text of one host's request reaches another host.
TEST_F(FetchCookies, FetchPageComMergesTheJarsCookiesForItsAddressAndKeepsTheAnswersAsSet) {
    CookieJar::instance().add("site", "1", ".sim.test");
    CookieJar::instance().add("hostOnly", "1", "item.sim.test");
    CookieJar::instance().add("elsewhere", "1", "mall.sim.test");
    CookieJar::instance().add("pathBound", "1", ".sim.test", "/other");
    CookieJar::instance().add("secure", "1", ".sim.test", "/", false, true);
    setCookies("item.sim.test", "/com", {"answer=3; path=/", "site=4; path=/"});
    canned("mall.sim.test", "/next", body("next"));
    canned("item.sim.test", "/again", body("again"));
    HttpRequestCom com{.url = url("item.sim.test", "/com"), .cookies = "mine=2"};
    EXPECT_EQ(fetchPageCom(com), "set");
    // The request gets only the jar cookies that match item.sim.test over plain http. "elsewhere"
    // is for another host, "pathBound" needs /other, and "secure" needs https. The caller's
    // "mine=2" follows them.
    EXPECT_EQ(headerValue(requestsTo("/com").at(0), "Cookie"), "site=1; hostOnly=1; mine=2;");
    // The answer's "site=4" replaces "site=1" in the caller's text, and "answer=3" is appended to
    // it.
    EXPECT_EQ(com.cookies, "site=4; hostOnly=1; mine=2; answer=3;");
    fetchPageEx({.url = url("mall.sim.test", "/next")});
    EXPECT_EQ(cookiePairs(headerValue(requestsTo("/next").at(0), "Cookie")),
              (std::vector<std::string>{"elsewhere=1", "site=1"}));
    fetchPageEx({.url = url("item.sim.test", "/again")});
    // item.sim.test now holds both "site=1" from the jar and "site=4" from the answer, so it gets
    // both.
    EXPECT_EQ(cookiePairs(headerValue(requestsTo("/again").at(0), "Cookie")),
              (std::vector<std::string>{"answer=3", "hostOnly=1", "site=1", "site=4"}));
}

// A secure cookie (every cookie of the seller's login is one) goes out over https only, whichever operation sends it.
TEST_F(FetchCookies, ASecureCookieGoesOnlyOverHttps) {
    CookieJar::instance().add("login", "7", ".sim.test", "/", false, true);
    CookieJar::instance().add("visit", "1", ".sim.test");
    canned("item.sim.test", "/page", body("page"));
    struct Case {
        const char* name;
        std::function<void(const std::string&)> fetch;
    };
    const Case cases[] = {
        {"fetchPage", [](const std::string& address) { fetchPage({.url = address}); }},
        {"fetchPageEx", [](const std::string& address) { fetchPageEx({.url = address}); }},
        {"fetchPageCom", [](const std::string& address) { fetchPageCom({.url = address}); }},
    };
    for (const Case& c : cases) {
        for (const bool https : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (https ? " https" : " http"));
            server().clearRequests();
            c.fetch(url("item.sim.test", "/page", https));
            const auto sent = requestsTo("/page");
            ASSERT_EQ(sent.size(), 1u);
            const std::string cookies = headerValue(sent[0], "Cookie");
            // "login=7" must appear exactly when the request is https, while the non-secure
            // "visit=1" goes out either way.
            EXPECT_EQ(cookies.find("login=7") != std::string::npos, https) << cookies;
            EXPECT_NE(cookies.find("visit=1"), std::string::npos) << cookies;
        }
    }
}

TEST_F(FetchCookies, ALongHeaderBlockIsReadWhole) {
    marketsim::CannedResponse padded = body("long");
    padded.headers = {{"Set-Cookie", "early=1; path=/"}};
    // Pads the response headers to 6000 bytes, so the Set-Cookie line and the status line have to
    // be read from a long header block.
    padded.padHeaderBlockTo = 6000;
    canned("item.sim.test", "/long", padded);
    HttpRequest page{
        .url = url("item.sim.test", "/long"), .returnedHeaders = std::string(), .returnedCookies = std::string()};
    EXPECT_EQ(fetchPage(page), "long");
    EXPECT_GE(page.returnedHeaders->size(), 6000u);
    EXPECT_EQ(page.returnedHeaders->substr(0, 9), "HTTP/1.1 ");
    // The cookie set before the padding is still reported.
    EXPECT_EQ(page.returnedCookies, "early=1;");
}

} // namespace
