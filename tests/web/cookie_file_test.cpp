#include "support/temp_dir.h"
#include "web/cookie_file.h"
#include "web/cookie_jar.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace fenwright::web;

TEST(CookieFile, LinesBecomeCookiesAndMalformedOrOverbroadOnesAreSkipped) {
    struct Case {
        const char* name;
        const char* line;
        const char* domain; // nullptr: skipped
        bool httpOnly;
    };
    const Case cases[] = {
        {"subdomains", ".sim.test\tTRUE\t/\tFALSE\t0\tlgc\tbuyer", ".sim.test", false},
        {"one host", "picture.sim.test\tFALSE\t/\tTRUE\t2000000000\tt\t1", "picture.sim.test", false},
        {"HttpOnly export", "#HttpOnly_.Sim.Test\tTRUE\t/\tFALSE\t0\tcookie2\ts7", ".sim.test", true},
        {"empty value", ".sim.test\tTRUE\t/\tFALSE\t0\tempty\t", ".sim.test", false},
        {"comment", "# Netscape HTTP Cookie File", nullptr, false},
        {"blank", "", nullptr, false},
        {"too few fields", ".sim.test\tTRUE\t/\tFALSE\t0", nullptr, false},
        {"expiry not a number", ".sim.test\tTRUE\t/\tFALSE\tsoon\ta\tb", nullptr, false},
        {"flag neither TRUE nor FALSE", ".sim.test\tYES\t/\tFALSE\t0\ta\tb", nullptr, false},
        {"whole top-level domain", ".com\tTRUE\t/\tFALSE\t0\ta\tb", nullptr, false},
        {"no host name", "a b.test\tFALSE\t/\tFALSE\t0\ta\tb", nullptr, false},
        {"empty domain", "\tTRUE\t/\tFALSE\t0\ta\tb", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FileCookie> cookies = cookiesOfFileText(c.line);
        if (c.domain == nullptr) {
            EXPECT_TRUE(cookies.empty());
            continue;
        }
        ASSERT_EQ(cookies.size(), 1u);
        EXPECT_EQ(cookies[0].domain, c.domain);
        EXPECT_EQ(cookies[0].httpOnly, c.httpOnly);
    }
    const auto parsed = cookiesOfFileText("a.test\tFALSE\t/p\tTRUE\t17\tn\tv\r\nb.test\tFALSE\t/\tFALSE\t0\tm\tw");
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0].path, "/p");
    EXPECT_TRUE(parsed[0].secure);
    EXPECT_EQ(parsed[0].expiry, 17);
    EXPECT_EQ(parsed[1].value, "w");
}

TEST(CookieFile, LoadedCookiesGoOnlyToTheHostsTheyName) {
    fenwright::testsupport::TempDir folder("cookie-file");
    const auto path = folder.path() / "cookies.txt";
    std::ofstream(path) << "# Netscape HTTP Cookie File\n"
                           "#HttpOnly_.sim.test\tTRUE\t/\tFALSE\t0\tcookie2\tsimsession7\n"
                           "picture.sim.test\tFALSE\t/\tFALSE\t0\tonly\there\n"
                           ".com\tTRUE\t/\tFALSE\t0\tbroad\tx\n";
    CookieJar& jar = CookieJar::instance();
    jar.clear();
    EXPECT_EQ(loadCookieFile(path), 2);
    EXPECT_EQ(jar.cookiesFor("http://picture.sim.test/x"), "cookie2=simsession7; only=here");
    EXPECT_EQ(jar.cookiesFor("http://publish.sim.test/x"), "cookie2=simsession7");
    EXPECT_EQ(jar.cookiesFor("http://a.picture.sim.test/x"), "cookie2=simsession7");
    EXPECT_EQ(jar.cookiesFor("http://example.com/x"), "");
    jar.clear();

    EXPECT_EQ(loadCookieFile(folder.path() / "missing.txt"), std::nullopt);
    EXPECT_EQ(loadCookieFile(folder.path()), std::nullopt);
    std::ofstream(folder.path() / "empty.txt").flush();
    EXPECT_EQ(loadCookieFile(folder.path() / "empty.txt"), 0);
}

} // namespace
