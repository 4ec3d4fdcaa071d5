/*
 * Checks the helpers that edit "name=value; ..." cookie texts: mergeCookies, combineCookieTexts,
 * cookieValue and siteDomain. Also checks the functions that move such texts into and out of the
 * CookieJar singleton: browserCookies, storeCookies, storedCookies and addSetCookieLine. The
 * CookieStore fixture empties the shared jar before and after each of its tests, so no cookie
 * carries over between them. Names match whole and ignore case throughout.
 */
#include "web/cookie_jar.h"
#include "web/cookies.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace fenwright::web;

// mergeCookies changes both of its arguments: merged is base after the call, and addedAfter is
// what added has become, trimmed and ';'-terminated.
struct MergeCase {
    const char* name;
    std::string base;
    std::string added;
    std::string merged;
    std::string addedAfter;
};

TEST(CookieTexts, MergeCookies) {
    // A worked case: "a=1; b=2" with "b=3" added gives "a=1; b=3;". A pair with an empty value
    // deletes an existing name and is not added as a new one. Any non-empty result ends with ';'.
    const std::vector<MergeCase> cases = {
        {"replaces a pair of the same name", "a=1; b=2", "b=3", "a=1; b=3;", "b=3;"},
        {"drops a new pair of empty value", "a=1; b=2", "c=", "a=1; b=2;", "c=;"},
        {"an empty value removes the pair", "a=1; b=2;", "a=", "b=2;", "a=;"},
        {"appends a new name", "a=1", " z=9 ", "a=1; z=9;", "z=9;"},
        {"names match ignoring case", "SID=1; b=2", "sid=7", "sid=7; b=2;", "sid=7;"},
        // a name that is part of a longer one is a different cookie
        {"a name inside another name is not that cookie", "tb=1", "t=2", "tb=1; t=2;", "t=2;"},
        {"empty base", "", "a=1; b=2", "a=1; b=2;", "a=1; b=2;"},
        {"pieces without = are ignored", "a=1", "junk; b=2", "a=1; b=2;", "junk; b=2;"},
        {"both empty", "", "", "", ""},
    };
    for (const MergeCase& merge : cases) {
        SCOPED_TRACE(merge.name);
        std::string base = merge.base;
        std::string added = merge.added;
        mergeCookies(base, added);
        EXPECT_EQ(base, merge.merged);
        EXPECT_EQ(added, merge.addedAfter);
    }
}

TEST(CookieTexts, CombineCookieTexts) {
    struct Case {
        const char* name;
        std::string plain;
        std::string withHttpOnly;
        std::string combined;
    };
    // The HttpOnly reading comes first, and names found only in the plain reading follow it.
    // Spaces around '=' are removed, pairs whose value is "deleted" are dropped, and exact repeats
    // are kept once.
    const std::vector<Case> cases = {
        {"HttpOnly reading first, no duplicate", "a=1", "a=1; h=2", "a=1; h=2"},
        {"names only in the plain reading are appended", "a=1; p=3", "h=2", "h=2; a=1; p=3"},
        {"blanks are removed", " a = 1 ", "h=2", "h=2; a=1"},
        {"deleted cookies are dropped", "x=deleted", "a=1; y=deleted", "a=1"},
        {"equal pieces are kept once", "", "a=1; a=1; b=2", "a=1; b=2"},
        {"both empty", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(combineCookieTexts(c.plain, c.withHttpOnly), c.combined);
    }
}

TEST(CookieTexts, CookieValue) {
    struct Case {
        const char* name;
        std::string text;
        std::string cookie;
        bool valueOnly;
        std::string expected;
    };
    // The name is matched whole and without regard to case, and a hit is returned under the name
    // as asked: "A=1" asked for "a" gives "a=1".
    const std::vector<Case> cases = {
        {"pair", "a=1; _tb_token_=x9; c=3", "_tb_token_", false, "_tb_token_=x9"},
        {"value only", "a=1; b=2", "b", true, "2"},
        {"last pair without ;", "a=1; b=2", "b", false, "b=2"},
        {"ignoring case, named as asked", "A=1", "a", false, "a=1"},
        {"absent", "a=1; b=2", "zz", false, ""},
        {"a longer name holding the asked one does not count", "xt=1; t=2", "t", true, "2"},
        {"only a longer name", "xt=1", "t", true, ""},
        {"empty text", "", "a", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cookieValue(c.text, c.cookie, c.valueOnly), c.expected);
    }
}

TEST(CookieTexts, SiteDomain) {
    struct Case {
        std::string address;
        std::string domain;
    };
    // The result is the last two dot-separated labels of the host, lowercased, with the scheme,
    // port, path and query dropped. That is why the loopback address gives "0.1" and a URL inside
    // the query is ignored.
    const std::vector<Case> cases = {
        {"http://item.taobao.com/item.htm?id=1", "taobao.com"},
        {"https://a.b.Tmall.com:8443/x", "tmall.com"},
        {"taobao.com/x", "taobao.com"},
        {"http://localhost/", "localhost"},
        {"http://127.0.0.1/x", "0.1"},
        {"http://shop7.sim.test:8080/search.htm?next=http://x.y.z/", "sim.test"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(siteDomain(c.address), c.domain) << c.address;
    }
}

class CookieStore : public ::testing::Test {
protected:
    void SetUp() override { CookieJar::instance().clear(); }
    void TearDown() override { CookieJar::instance().clear(); }
};

// "gone=deleted" is stored, but browserCookies leaves it out, and "other" is on another site.
TEST_F(CookieStore, BrowserCookiesReadHttpOnlyCookiesFirstAndOnce) {
    CookieJar::instance().add("a", "1", ".sim.test");
    CookieJar::instance().add("h", "2", ".sim.test", "/", true);
    CookieJar::instance().add("gone", "deleted", "login.sim.test");
    CookieJar::instance().add("other", "5", "other.test");
    EXPECT_EQ(browserCookies("login.sim.test/"), "a=1; h=2");
    EXPECT_EQ(browserCookies("login.sim.test", "h"), "h=2");
    EXPECT_EQ(browserCookies("login.sim.test", "missing"), "");
    // With false as the second argument cookiesFor leaves out HttpOnly cookies but keeps "deleted"
    // values.
    EXPECT_EQ(CookieJar::instance().cookiesFor("http://login.sim.test/", false), "a=1; gone=deleted");
}

// The add arguments used here are name, value, domain, path, HttpOnly, secure and expiry. Expiry
// 1000 is long past, so "old" is never sent.
TEST_F(CookieStore, JarMatchesHostPathSecureAndExpiry) {
    CookieJar& jar = CookieJar::instance();
    jar.add("host", "1", "item.sim.test");
    jar.add("sub", "2", ".sim.test");
    jar.add("deep", "3", "item.sim.test", "/shop");
    jar.add("safe", "4", "item.sim.test", "/", false, true);
    jar.add("old", "5", "item.sim.test", "/", false, false, 1000);
    EXPECT_EQ(jar.cookiesFor("http://item.sim.test/"), "host=1; sub=2");
    EXPECT_EQ(jar.cookiesFor("http://item.sim.test/shop/x"), "host=1; sub=2; deep=3");
    EXPECT_EQ(jar.cookiesFor("https://item.sim.test/"), "host=1; sub=2; safe=4");
    EXPECT_EQ(jar.cookiesFor("http://mall.sim.test/"), "sub=2");
    // "notsim.test" ends in "sim.test" but not on a label boundary, so ".sim.test" does not match
    // it.
    EXPECT_EQ(jar.cookiesFor("http://notsim.test/"), "");
}

TEST_F(CookieStore, StoreCookiesKeepsWholeValuesForTheSiteAndItsHosts) {
    // Each piece is split at its first '=', so "ab==" keeps its padding. "junk" has no '=' and is
    // dropped, while the empty "z=" is kept.
    storeCookies("sim.test", "x=ab==; y=2;junk; z=");
    EXPECT_EQ(storedCookies("sim.test"), "x=ab==; y=2; z=");
    EXPECT_EQ(CookieJar::instance().cookiesFor("http://item.sim.test/"), "x=ab==; y=2; z=");
}

TEST_F(CookieStore, StoredCookiesLeaveHttpOnlyOnesOut) {
    CookieJar::instance().add("a", "1", ".sim.test");
    CookieJar::instance().add("h", "2", ".sim.test", "/", true);
    EXPECT_EQ(storedCookies("sim.test"), "a=1");
}

// A leading "Set-Cookie:" is accepted, the HttpOnly attribute hides "s" from the non-HttpOnly
// reading, and "domain=.sim.test" widens "d" to other hosts. A value holding a TAB and an empty
// name are both refused by add.
TEST_F(CookieStore, SetCookieLinesAndBadCookiesFromOutside) {
    CookieJar& jar = CookieJar::instance();
    jar.addSetCookieLine("login.sim.test", "Set-Cookie: s=1; Path=/; HttpOnly");
    jar.addSetCookieLine("login.sim.test", "d=2; domain=.sim.test");
    jar.add("bad", "a\tb", ".sim.test");
    jar.add("", "x", ".sim.test");
    EXPECT_EQ(jar.cookiesFor("http://login.sim.test/", false), "d=2");
    EXPECT_EQ(jar.cookiesFor("http://login.sim.test/"), "s=1; d=2");
    EXPECT_EQ(jar.cookiesFor("http://item.sim.test/"), "d=2");
}

} // namespace
