/*
 * Runs fenwright-cli's `folders` and `collect --upload` commands against the simulator with cookie
 * files in Netscape format. Each test writes its cookie text to a fresh file in a temporary folder
 * and checks the exit status, standard output and standard error. The failure cases also check,
 * through `itemRequests`, that no item host was contacted and that the item list kept its one row.
 * The tests are compiled only when `FENWRIGHT_CLI_PATH` is defined.
 */
#include "cli_fixture.h"
#include "support/temp_dir.h"

#include <fstream>

#ifdef FENWRIGHT_CLI_PATH

namespace fenwright::cli::testing {
namespace {

// A login: a "#HttpOnly_" line for ".sim.test" carrying "cookie2", the cookie the success tests
// rely on.
const char* const kLoginFile = "# Netscape HTTP Cookie File\n"
                               "#HttpOnly_.sim.test\tTRUE\t/\tFALSE\t0\tcookie2\tsimsession7\n";
// ".sim.test" gets only the "lgc" cookie here, so the picture space is expected to answer as
// logged out.
const char* const kVisitorFile = "# Netscape HTTP Cookie File\n.sim.test\tTRUE\t/\tFALSE\t0\tlgc\tvisitor\n"
                                 // a login for another site must not reach the picture space
                                 "other.test\tFALSE\t/\tFALSE\t0\tcookie2\tsimsession7\n";

class PictureSpaceCli : public CliEndToEnd {
protected:
    // A counter numbers the names, so every call writes a new file and earlier ones stay
    // unchanged.
    std::string cookieFile(const std::string& text) {
        const auto path = folder.writeFile("cookies" + std::to_string(++m_files) + ".txt", text);
        return path.string();
    }
    // Requests that reached the item host or the relay; a command that stops before any item
    // leaves this at zero.
    std::size_t itemRequests() { return targetsOn("item.sim.test").size() + targetsOn("relay.sim.test").size(); }

    // Holds the cookie files in a folder of its own, apart from the simulator's data folder.
    testsupport::TempDir folder{"cookie-files"};

private:
    int m_files = 0;
};

// The folder listing is printed as "id<TAB>name" lines, and exactly one request is made, over TLS,
// to the manager page.
TEST_F(PictureSpaceCli, FoldersPrintsIdTabNameAndSendsTheLoginOnlyToItsHosts) {
    const auto result = cli({"folders", "--cookies", cookieFile(kLoginFile)});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, utf8(u8"1001\t宝贝图片\n1002\t描述图片\n1003\t活动&促销\n"));
    const auto requests = sim.server().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].tls);
    EXPECT_EQ(requests[0].target, "/redaction/manager.htm");
}

TEST_F(PictureSpaceCli, NoLoginStopsBeforeAnyItemWithOneLineAndStatusTwo) {
    // One list row, so the test can later confirm that no failing command changed the list.
    writeList({{"x", "", itemAddress(catalogue().itemsOfShop(1).at(0).id),
                std::to_string(catalogue().itemsOfShop(1).at(0).id)}});
    const std::string missing = (folder.path() / "none.txt").string();
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::string visitor = cookieFile(kVisitorFile);
    const std::string login = cookieFile(kLoginFile);
    // Three lines are skipped: "junk" has too few fields, ".com" is a whole top-level domain, and
    // "YES" is not a valid flag; the expected message counts each cause once.
    const std::string unusable = cookieFile("# Netscape HTTP Cookie File\njunk\n.com\tTRUE\t/\tFALSE\t0\ta\tb\n"
                                            ".sim.test\tYES\t/\tFALSE\t0\tcookie2\tsimsession7\n");
    // No header line and only another site's cookie, so nothing is left for the picture space.
    const std::string elsewhere = cookieFile("other.test\tFALSE\t/\tFALSE\t0\tcookie2\tsimsession7\n");
    // 16 << 20 is 16777216 bytes, so the file is one byte over the 16 MB limit.
    const std::string large = folder.writeFile("large.txt", std::string((16 << 20) + 1, '#')).string();
    const Case cases[] = {
        {"folders, missing file",
         {"folders", "--cookies", missing},
         "fenwright-cli: cannot read the cookie file '" + missing + "'\n"},
        {"folders, unreadable file",
         {"folders", "--cookies", folder.path().string()},
         "fenwright-cli: cannot read the cookie file '" + folder.path().string() + "'\n"},
        {"folders, logged out",
         {"folders", "--cookies", visitor},
         "fenwright-cli: the picture space picture.sim.test:" + port() +
             " answers as logged out with the cookies of '" + visitor + "'\n"},
        {"folders, no line that can be read",
         {"folders", "--cookies", unusable},
         "fenwright-cli: no cookie for the picture space in '" + unusable +
             "' (3 lines skipped: 1 not six or seven TAB-separated fields, 1 a whole top-level domain, 1 a flag not "
             "TRUE or FALSE)\n"},
        {"folders, cookies of another site only",
         {"folders", "--cookies", elsewhere},
         "fenwright-cli: no cookie for the picture space in '" + elsewhere + "'\n"},
        {"folders, file over 16 MB",
         {"folders", "--cookies", large},
         "fenwright-cli: the cookie file '" + large + "' is larger than 16 MB\n"},
        {"collect, logged out",
         {"collect", "--upload", "--folder-id", "1002", "--cookies", visitor},
         "fenwright-cli: the picture space picture.sim.test:" + port() +
             " answers as logged out with the cookies of '" + visitor + "'\n"},
        {"collect, missing file",
         {"collect", "--upload", "--folder-id", "1002", "--cookies", missing},
         "fenwright-cli: cannot read the cookie file '" + missing + "'\n"},
        {"collect, unknown folder",
         {"collect", "--upload", "--folder-id", "77", "--cookies", login},
         "fenwright-cli: the picture space has no folder '77' (fenwright-cli folders --cookies FILE lists them)\n"},
        {"collect, no folder id",
         {"collect", "--upload", "--cookies", login},
         "fenwright-cli: --upload needs --folder-id ID (fenwright-cli folders --cookies FILE lists them)\n"},
        {"collect, switch without --upload",
         {"collect", "--public"},
         "fenwright-cli: --folder-id, --cookies, --public, --watermark and --delete-protected go with --upload\n"},
    };
    // Each case must exit with 2 before any item request, with one line on standard error and
    // nothing on standard output.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = cli(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, c.error);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(itemRequests(), 0u);
    }
    // None of the failing `collect` runs added to or removed from the list.
    EXPECT_EQ(listRows().size(), 1u);
}

// Flags in any case and an expiry with a decimal fraction read as curl reads them.
TEST_F(PictureSpaceCli, ACookieFileWrittenAsCurlReadsItLogsIn) {
    // "true" and "false" are lower case, and the expiry 1999999999.5 has a fraction.
    const auto result = cli({"folders", "--cookies",
                             cookieFile("#HttpOnly_.sim.test\ttrue\t/\tfalse\t1999999999.5\tcookie2\tsimsession7\n")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, utf8(u8"1001\t宝贝图片\n1002\t描述图片\n1003\t活动&促销\n"));
}

TEST_F(PictureSpaceCli, APictureSpaceThatDoesNotAnswerStopsWithItsCause) {
    // a loopback port nobody listens on
    const std::string settings = testsupport::TempDir::readFile(sim.optionsFile());
    // The simulator's picture space address as it appears in the options file; the test stops if
    // it is missing.
    const std::string setting = "pictureSpace=" + sim.roleUrl("pictureSpace");
    const std::size_t at = settings.find(setting);
    ASSERT_NE(at, std::string::npos);
    std::string changed = settings;
    // Port 9 on loopback is expected to refuse the connection, and the error must name that cause.
    changed.replace(at, setting.size(), "pictureSpace=http://127.0.0.1:9");
    // Truncating first makes sure the shorter text leaves none of the old bytes behind.
    std::ofstream(sim.optionsFile(), std::ios::binary | std::ios::trunc) << changed;
    const auto result = cli({"folders", "--cookies", cookieFile(kLoginFile)});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, utf8(u8"fenwright-cli: the picture space did not answer: 连接被拒绝：127.0.0.1\n"));
}

} // namespace
} // namespace fenwright::cli::testing

#endif
