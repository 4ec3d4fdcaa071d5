#include "app/hosts.h"
#include "app/net_settings.h"
#include "app/pages.h"
#include "app/profile_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

namespace fenwright::app {
namespace {

using test::TempFolder;
using test::writeBytes;

// An empty expected string means the input is refused. Accepted origins come back with a
// lower-case scheme and without a single trailing slash. Paths, queries, user info, blanks,
// schemes other than http and https, an empty host and ports outside 1..65535 are all refused.
TEST(NormalizeHost, AcceptsOnlySchemeHostAndPort) {
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"https://item.taobao.com", "https://item.taobao.com"},
        {"HTTP://127.0.0.1:8080/", "http://127.0.0.1:8080"},
        {"https://[::1]:8443", "https://[::1]:8443"},
        {"http://[::1]", "http://[::1]"},
        {"https://item.taobao.com/path", ""},
        {"https://item.taobao.com?q=1", ""},
        {"ftp://item.taobao.com", ""},
        {"item.taobao.com", ""},
        {"https://", ""},
        {"https://:443", ""},
        {"https://host:", ""},
        {"https://host:0", ""},
        {"https://host:65536", ""},
        {"https://host:80x", ""},
        {"https://user@host", ""},
        {"https://a b", ""},
        {"https://[::1", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // The loop runs every case inside one test, so streaming the input names the case that
        // failed.
        EXPECT_EQ(normalizeHost(c.input), c.expected) << c.input;
    }
}

TEST(LoadHosts, MissingSectionGivesThePublicHosts) {
    TempFolder folder;
    const Hosts hosts = loadHosts(ProfileFile(folder.path() / "options.ini"));
    EXPECT_EQ(hosts.item, "https://item.taobao.com");
    EXPECT_EQ(hosts.mallItem, "https://detail.tmall.com");
    EXPECT_EQ(hosts.imageCdn, "https://img.alicdn.com");
    EXPECT_EQ(hosts.vendor, "") << "no public server: disabled";
    EXPECT_EQ(hosts.apiRelay, "");
    EXPECT_EQ(hosts.categoryData, "");
}

TEST(LoadHosts, FileValuesOverrideAndEmptyOrMalformedDisable) {
    TempFolder folder;
    const auto file = folder.path() / "options.ini";
    // The [DL_PIC] section comes first to check that another section's keys do not leak into
    // [hosts]. apiGateway has no scheme, so normalizeHost refuses it. vendor's trailing slash is
    // dropped in the expected value.
    writeBytes(file, "[DL_PIC]\r\ndownload=真\r\n[hosts]\r\nitem=http://127.0.0.1:18080\r\nmallItem=\r\n"
                     "apiGateway=eco.taobao.com\r\nvendor=https://vendor.test:8443/\r\n");
    const Hosts hosts = loadHosts(ProfileFile(file));
    EXPECT_EQ(hosts.item, "http://127.0.0.1:18080");
    EXPECT_EQ(hosts.mallItem, "") << "an empty value disables the role";
    EXPECT_EQ(hosts.apiGateway, "") << "a malformed value must not fall back to the real marketplace";
    EXPECT_EQ(hosts.vendor, "https://vendor.test:8443");
    EXPECT_EQ(hosts.detailSkip, "https://detailskip.taobao.com") << "keys not in the file keep the built-in host";
}

TEST(LoadNetSettings, KeepsWellFormedResolveEntries) {
    TempFolder folder;
    const auto file = folder.path() / "options.ini";
    // Entries are trimmed of blanks. The keyword without colons, the empty entry, port 99999, the
    // missing host and the missing address are all dropped, leaving two entries in file order.
    writeBytes(file, "[NET]\r\ncaFile=/tmp/marketsim-ca.pem\r\n"
                     "resolve= item.taobao.com:443:127.0.0.1 ,nonsense,img.alicdn.com:80:[::1],,x:99999:1.2.3.4,"
                     ":443:1.2.3.4,y:443:\r\n");
    const NetSettings net = loadNetSettings(ProfileFile(file));
    EXPECT_EQ(net.caFile, "/tmp/marketsim-ca.pem");
    EXPECT_EQ(net.resolve, (std::vector<std::string>{"item.taobao.com:443:127.0.0.1", "img.alicdn.com:80:[::1]"}));
}

TEST(LoadPages, EmptyMeansTheBundledPage) {
    TempFolder folder;
    const auto file = folder.path() / "options.ini";
    writeBytes(file, "[PAGES]\r\nhelp=http://127.0.0.1:18080/help.html\r\n");
    const Pages pages = loadPages(ProfileFile(file));
    EXPECT_EQ(pages.help, "http://127.0.0.1:18080/help.html");
    EXPECT_EQ(pages.sidePanel, "");
    EXPECT_EQ(bundledPageFile(PageKey::sidePanel), "side.html");
}

} // namespace
} // namespace fenwright::app
