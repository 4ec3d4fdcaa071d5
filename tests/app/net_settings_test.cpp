/*
 * Tests how loadNetSettings splits the [NET] resolve value into host:port:address entries, keeping
 * valid ones in net.resolve and listing malformed ones in net.rejected. Also tests how
 * settingsWarnings turns profile problems into warning lines. Each case rewrites the same
 * options.ini in one TempFolder and reads it with a new ProfileFile, so no state carries from one
 * case to the next.
 */
#include "app/net_settings.h"
#include "app/profile_file.h"
#include "app/settings_warnings.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

// [NET] resolve: a malformed entry handed to the transports fails every request, so it is left out and reported;
// the entries around it stay in force, however long the value.
namespace fenwright::app {
namespace {

using test::TempFolder;
using test::writeBytes;
using Entries = std::vector<std::string>;

// One resolve value with the entries expected to be kept and rejected, each list in the order the
// entries appear in the value.
struct ResolveCase {
    const char* name;
    std::string value;
    Entries kept;
    Entries rejected;
};

TEST(NetSettingsResolve, MalformedEntriesAreLeftOutAndTheRestKept) {
    // Per these cases, the host must be non-empty and blank-free, and the port must lie in
    // 1..65535. The address must be a complete numeric IPv4 address or IPv6, bracketed or bare as
    // in d:65535:::1. Blank entries vanish without being counted as rejected.
    const ResolveCase cases[] = {
        {"good entries, blanks dropped",
         " a.sim.test:80:127.0.0.1 , b.sim.test:443:[::1] ,",
         {"a.sim.test:80:127.0.0.1", "b.sim.test:443:[::1]"},
         {}},
        {"address that is not an address",
         "a:80:127.0.0.1,b:80:localhost,c:80:127.0.0",
         {"a:80:127.0.0.1"},
         {"b:80:localhost", "c:80:127.0.0"}},
        {"port out of range or missing",
         "a:0:127.0.0.1,b:65536:127.0.0.1,c::127.0.0.1,d:65535:::1",
         {"d:65535:::1"},
         {"a:0:127.0.0.1", "b:65536:127.0.0.1", "c::127.0.0.1"}},
        {"host missing or with blanks",
         ":80:127.0.0.1,a b:80:127.0.0.1,x:80:127.0.0.1",
         {"x:80:127.0.0.1"},
         {":80:127.0.0.1", "a b:80:127.0.0.1"}},
        {"a value cut mid entry", "a:80:127.0.0.1,b:8", {"a:80:127.0.0.1"}, {"b:8"}},
        {"garbage", "\x01\x02 nothing here", {}, {"\x01\x02 nothing here"}},
    };
    TempFolder folder;
    const auto file = folder.path() / "options.ini";
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file, "[NET]\r\nresolve=" + c.value + "\r\n");
        const NetSettings net = loadNetSettings(ProfileFile(file));
        EXPECT_EQ(net.resolve, c.kept);
        EXPECT_EQ(net.rejected, c.rejected);
    }
}

TEST(NetSettingsResolve, ValueLongerThanAProfileValueKeepsEveryEntry) {
    Entries entries;
    std::string value;
    for (int i = 0; i < 600; ++i) {
        entries.push_back("host" + std::to_string(i) + ".sim.test:8080:127.0.0.1");
        value += (i ? "," : "") + entries.back();
    }
    // This guards the premise: if the entries ever fit within kMaxValueBytes, the test would stop
    // exercising a resolve value longer than the usual value cap.
    ASSERT_GT(value.size(), ProfileFile::kMaxValueBytes);
    TempFolder folder;
    const auto file = folder.path() / "options.ini";
    writeBytes(file, "[NET]\r\nresolve=" + value + "\r\n");
    const NetSettings net = loadNetSettings(ProfileFile(file));
    EXPECT_EQ(net.resolve, entries);
    EXPECT_TRUE(net.rejected.empty());
}

struct WarningCase {
    const char* name;
    std::string content;
    std::size_t lines;
};

// Per the expected counts, a file that ProfileFile reports as a problem gives one line, and any
// number of rejected entries share one more line. The cut files end mid-line, which counts as a
// file problem.
TEST(SettingsWarnings, OneLineForAnUnreadableFileAndOneForAllBadEntries) {
    const WarningCase cases[] = {
        {"sound file", "[DL_PIC]\r\nfall=1\r\n[NET]\r\nresolve=a:80:127.0.0.1\r\n", 0},
        {"bad entries", "[NET]\r\nresolve=a:80:x,b:80:y,c:80:127.0.0.1\r\n", 1},
        {"cut file", "[DL_PIC]\r\nfall=1\r\nqc", 1},
        {"cut file with a bad entry", "[NET]\r\nresolve=a:80:127.0.0.1,b:8\r\n[DL", 2},
    };
    TempFolder folder;
    const auto file = folder.path() / "options.ini";
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file, c.content);
        EXPECT_EQ(settingsWarnings(ProfileFile(file)).size(), c.lines);
    }
}

} // namespace
} // namespace fenwright::app
