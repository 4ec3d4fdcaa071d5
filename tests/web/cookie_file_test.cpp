/*
 * Checks how Netscape cookie-file text becomes cookies: readCookieFileText keeps or skips each
 * line with a reason, describeSkippedLines sums the reasons, per-site and whole-file limits cap
 * what is kept, and loadCookieFile stores the result in the CookieJar singleton. The jar is shared
 * by every test, so each test that loads into it clears it first and last. A file that is refused
 * is refused whole, leaving nothing in the jar.
 */
#include "support/temp_dir.h"
#include "web/cookie_file.h"
#include "web/cookie_jar.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace fenwright::web;

TEST(CookieFile, LinesBecomeCookiesAsCurlReadsThemAndTheOthersAreSkippedWithTheirReason) {
    struct Case {
        const char* name;
        const char* line;
        const char* domain; // nullptr: skipped
        bool httpOnly;
        std::optional<SkippedLine> reason; // why a skipped line gave no cookie; nullopt for a comment or blank line
    };
    // Each line is read on its own, so a kept line gives exactly one cookie. The "#HttpOnly_"
    // prefix marks the cookie HttpOnly and is not part of the domain, and the domain is lowercased
    // (".Sim.Test" becomes ".sim.test"). The TRUE/FALSE flags match in any case.
    const Case cases[] = {
        {"subdomains", ".sim.test\tTRUE\t/\tFALSE\t0\tlgc\tbuyer", ".sim.test", false, {}},
        {"one host", "picture.sim.test\tFALSE\t/\tTRUE\t2000000000\tt\t1", "picture.sim.test", false, {}},
        {"HttpOnly export", "#HttpOnly_.Sim.Test\tTRUE\t/\tFALSE\t0\tcookie2\ts7", ".sim.test", true, {}},
        {"empty value", ".sim.test\tTRUE\t/\tFALSE\t0\tempty\t", ".sim.test", false, {}},
        {"flags in lower case", ".sim.test\ttrue\t/\tfalse\t0\ta\tb", ".sim.test", false, {}},
        {"flags in mixed case", "sim.test\tFalse\t/\tTrue\t0\ta\tb", "sim.test", false, {}},
        {"expiry with a decimal fraction", ".sim.test\tTRUE\t/\tFALSE\t1700000000.75\ta\tb", ".sim.test", false, {}},
        {"comment", "# Netscape HTTP Cookie File", nullptr, false, {}},
        {"blank", "", nullptr, false, {}},
        {"too few fields", ".sim.test\tTRUE\t/\tFALSE\t0", nullptr, false, SkippedLine::NotSevenFields},
        {"expiry not a number", ".sim.test\tTRUE\t/\tFALSE\tsoon\ta\tb", nullptr, false, SkippedLine::BadExpiry},
        {"expiry with two dots", ".sim.test\tTRUE\t/\tFALSE\t1.2.3\ta\tb", nullptr, false, SkippedLine::BadExpiry},
        {"flag neither TRUE nor FALSE", ".sim.test\tYES\t/\tFALSE\t0\ta\tb", nullptr, false, SkippedLine::BadFlag},
        {"whole top-level domain", ".com\tTRUE\t/\tFALSE\t0\ta\tb", nullptr, false, SkippedLine::WholeTopLevel},
        {"no host name", "a b.test\tFALSE\t/\tFALSE\t0\ta\tb", nullptr, false, SkippedLine::BadDomain},
        {"empty domain", "\tTRUE\t/\tFALSE\t0\ta\tb", nullptr, false, SkippedLine::BadDomain},
        {"no name", ".sim.test\tTRUE\t/\tFALSE\t0\t\tb", nullptr, false, SkippedLine::BadName},
        {"value a cookie cannot carry", ".sim.test\tTRUE\t/\tFALSE\t0\ta\tb;c", nullptr, false, SkippedLine::BadName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CookieFileText read = readCookieFileText(c.line);
        // A null domain covers both kinds of line that give no cookie: comments and blanks, which
        // are not counted, and rejected lines, which are.
        if (c.domain == nullptr) {
            EXPECT_TRUE(read.cookies.empty());
            // A comment or blank line adds nothing to the skip count, so the count is 0 for those
            // and 1 for a rejected line.
            EXPECT_EQ(read.skippedLines(), c.reason ? 1 : 0);
            if (c.reason) {
                ASSERT_EQ(read.skipped.size(), 1u);
                EXPECT_EQ(read.skipped[0].first, *c.reason);
            }
            continue;
        }
        ASSERT_EQ(read.cookies.size(), 1u);
        EXPECT_EQ(read.cookies[0].domain, c.domain);
        EXPECT_EQ(read.cookies[0].httpOnly, c.httpOnly);
        EXPECT_EQ(read.skippedLines(), 0);
    }
    // Mixes CRLF and LF endings and ends with no newline, and each of the three lines still yields
    // a cookie. The lowercase "true" sets secure.
    const auto parsed = cookiesOfFileText("a.test\tFALSE\t/p\tTRUE\t17\tn\tv\r\nb.test\tFALSE\t/\tfalse\t0\tm\tw\n"
                                          "c.test\tFALSE\t/\ttrue\t99.5\tk\tx");
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed[0].path, "/p");
    EXPECT_TRUE(parsed[0].secure);
    EXPECT_EQ(parsed[0].expiry, 17);
    EXPECT_EQ(parsed[1].value, "w");
    EXPECT_FALSE(parsed[1].secure);
    EXPECT_TRUE(parsed[2].secure);
    // A fractional expiry keeps only its whole seconds: 99.5 becomes 99.
    EXPECT_EQ(parsed[2].expiry, 99);
}

TEST(CookieFile, SkippedLinesAreCountedByReason) {
    std::string text = "# Netscape HTTP Cookie File\n\n.sim.test\tTRUE\t/\tFALSE\t0\tok\t1\n"
                       "junk\n.sim.test\tTRUE\t/\tFALSE\n.com\tTRUE\t/\tFALSE\t0\ta\tb\n";
    // The value alone is kMaxCookieLineBytes long, so the whole line is past the line limit
    // whatever the other fields hold.
    text += ".sim.test\tTRUE\t/\tFALSE\t0\tlong\t" + std::string(kMaxCookieLineBytes, 'x') + "\n";
    const CookieFileText read = readCookieFileText(text);
    EXPECT_EQ(read.cookies.size(), 1u);
    // "junk" and the five-field line make the 2 field-count skips, ".com" the whole top-level one,
    // and the long line the last. The comment and the blank line are not counted, which gives 4 in
    // all.
    EXPECT_EQ(describeSkippedLines(read), "4 lines skipped: 2 not six or seven TAB-separated fields, 1 a whole "
                                          "top-level domain, 1 longer than 4096 bytes");
    // A single skip uses the singular "line".
    EXPECT_EQ(describeSkippedLines(readCookieFileText("x\n")), "1 line skipped: 1 not six or seven TAB-separated "
                                                               "fields");
    // With nothing skipped the description is empty, not a zero count.
    EXPECT_EQ(describeSkippedLines(readCookieFileText("# only a comment\n")), "");
}

TEST(CookieFile, ASiteKeepsAsManyCookiesAsABrowserKeeps) {
    std::string text;
    // Writes kMaxCookiesPerSite + 5 cookies for one site, so exactly 5 are over the cap.
    for (int i = 0; i < kMaxCookiesPerSite + 5; ++i) {
        // subdomains of one site count together
        text += (i % 2 == 0 ? ".sim.test" : "a.sim.test") + std::string("\tTRUE\t/\tFALSE\t0\tc") + std::to_string(i) +
                "\tv\n";
    }
    // Comes after the capped lines: the limit is per site, not a point where reading stops.
    text += ".other.test\tTRUE\t/\tFALSE\t0\tkept\tv\n";
    const CookieFileText read = readCookieFileText(text);
    EXPECT_EQ(read.cookies.size(), static_cast<std::size_t>(kMaxCookiesPerSite) + 1);
    EXPECT_EQ(read.cookies.back().name, "kept");
    EXPECT_EQ(describeSkippedLines(read), "5 lines skipped: 5 more than 180 for one site");
}

// A file is the seller's login: its cookies go only to the hosts their domains name, and only over https, even
// when the file does not mark them secure (curl -c writes no Secure flag).
TEST(CookieFile, LoadedCookiesGoOnlyToTheHostsTheyNameAndOnlyOverHttps) {
    fenwright::testsupport::TempDir folder("cookie-file");
    const auto path = folder.path() / "cookies.txt";
    // Five lines: a comment, three cookies of sim.test hosts, and ".com", which is skipped. That
    // gives stored 3 and skipped 1.
    std::ofstream(path) << "# Netscape HTTP Cookie File\n"
                           "#HttpOnly_.sim.test\tTRUE\t/\tFALSE\t0\tcookie2\tsimsession7\n"
                           "picture.sim.test\tFALSE\t/\tFALSE\t0\tonly\there\n"
                           "picture.sim.test\tFALSE\t/redaction\tfalse\t0\tpath\tbound\n"
                           ".com\tTRUE\t/\tFALSE\t0\tbroad\tx\n";
    CookieJar& jar = CookieJar::instance();
    jar.clear();
    const CookieFileLoad load = loadCookieFile(path);
    EXPECT_EQ(load.status, CookieFileStatus::Loaded);
    EXPECT_EQ(load.stored, 3);
    EXPECT_EQ(load.read.skippedLines(), 1);
    // cookie2 has domain ".sim.test" and so matches any sim.test host. "only" is host-only
    // (FALSE), and "path" is sent only under /redaction.
    EXPECT_EQ(jar.cookiesFor("https://picture.sim.test/x"), "cookie2=simsession7; only=here");
    EXPECT_EQ(jar.cookiesFor("https://picture.sim.test/redaction/manager.htm"),
              "cookie2=simsession7; only=here; path=bound");
    EXPECT_EQ(jar.cookiesFor("https://publish.sim.test/redaction/x"), "cookie2=simsession7");
    // "only" was written for picture.sim.test alone, so a subdomain of that host gets just the
    // site-wide cookie.
    EXPECT_EQ(jar.cookiesFor("https://a.picture.sim.test/x"), "cookie2=simsession7");
    EXPECT_EQ(jar.cookiesFor("https://example.com/x"), "");
    // None of the file's lines set the Secure flag, yet plain http gets nothing, because loading
    // marks every cookie secure.
    for (const char* plain : {"http://picture.sim.test/x", "http://item.sim.test/item.htm"}) {
        EXPECT_EQ(jar.cookiesFor(plain), "") << plain;
    }
    jar.clear();
}

TEST(CookieFile, FilesThatCannotBeReadOrAreTooBigAreRefusedWhole) {
    fenwright::testsupport::TempDir folder("cookie-file");
    // An empty file is not an error: it loads with nothing stored.
    std::ofstream(folder.path() / "empty.txt").flush();
    {
        std::ofstream large(folder.path() / "large.txt", std::ios::binary);
        // One byte over kMaxCookieFileBytes, in binary mode so no newline conversion changes the
        // size.
        large << std::string(static_cast<std::size_t>(kMaxCookieFileBytes) + 1, 'x');
    }
    std::string many;
    // Because of the "<=" the loop writes kMaxCookieFileCookies + 1 lines. The domain changes
    // every 100 cookies (.s0.test, .s1.test, ...), so no site reaches the per-site cap and only
    // the whole-file count can refuse the file.
    for (std::size_t i = 0; i <= kMaxCookieFileCookies; ++i) {
        many += ".s" + std::to_string(i / 100) + ".test\tTRUE\t/\tFALSE\t0\tc" + std::to_string(i) + "\tv\n";
    }
    std::ofstream(folder.path() / "many.txt", std::ios::binary) << many;
    struct Case {
        const char* name;
        std::filesystem::path path;
        CookieFileStatus status;
    };
    const Case cases[] = {
        {"missing", folder.path() / "missing.txt", CookieFileStatus::Unreadable},
        {"a folder", folder.path(), CookieFileStatus::Unreadable},
        {"empty", folder.path() / "empty.txt", CookieFileStatus::Loaded},
        {"over 16 MB", folder.path() / "large.txt", CookieFileStatus::TooLarge},
        {"over 20000 cookies", folder.path() / "many.txt", CookieFileStatus::TooManyCookies},
    };
    CookieJar& jar = CookieJar::instance();
    jar.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CookieFileLoad load = loadCookieFile(c.path);
        EXPECT_EQ(load.status, c.status);
        // stored is 0 even for the empty file, which does load.
        EXPECT_EQ(load.stored, 0);
    }
    // s1.test cookies sit early in many.txt, and their absence shows a refused file leaves no
    // partial load in the jar.
    EXPECT_EQ(jar.cookiesFor("https://s1.test/"), "");
}

} // namespace
