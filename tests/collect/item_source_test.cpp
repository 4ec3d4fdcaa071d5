/*
 * Checks the open-platform query and its signature, the choice of item source from the app key's
 * ending, the cursor that cycles through credentials, and the credentials file. The file is saved
 * and loaded with owner-only permissions and is never overwritten by the template.
 */
#include "collect/api_credential.h"
#include "collect/credentials_file.h"
#include "collect/open_platform.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fenwright::collect {
namespace {

// Fixed key, secret and timestamp, so the query and its signature come out the same on every run.
const ApiCredential kPlatform{"12345678", "sec"};
const std::string kStamp = "2017-07-12 02:14:27";

TEST(OpenPlatform, QueryKeepsSortedOrderUnencodedValuesAndTheSignatureLast) {
    const std::string query = itemGetQuery("520", kPlatform, kStamp);
    const std::string names[] = {
        "app_key=", "&fields=", "&format=", "&method=", "&num_iid=", "&sign_method=", "&timestamp=", "&v=", "&sign="};
    // Each name is searched for from just past the previous match, which proves the parameters
    // appear in this order, with the signature last.
    std::size_t at = 0;
    for (const std::string& name : names) {
        const std::size_t found = query.find(name, at);
        ASSERT_NE(found, std::string::npos) << name;
        at = found + 1;
    }
    EXPECT_EQ(query.find("session"), std::string::npos);
    // The timestamp value goes in unencoded, with its space kept.
    EXPECT_NE(query.find("&timestamp=2017-07-12 02:14:27&"), std::string::npos);
    EXPECT_NE(query.find("food_security,wireless_desc &format=xml"), std::string::npos);
    // MD5 of "sec" + sorted name-value pairs + "sec", worked out separately
    EXPECT_EQ(query.substr(query.size() - 38), "&sign=141D2391F327677872D6DC9DDE1474B3");
}

TEST(OpenPlatform, EmptyKeyOrSecretGivesNoAddress) {
    // A missing key or a missing secret gives an empty query instead of a partial one.
    EXPECT_EQ(itemGetQuery("520", {"", "sec"}, kStamp), "");
    EXPECT_EQ(itemGetQuery("520", {"12345678", ""}, kStamp), "");
}

TEST(OpenPlatform, TimestampIsZeroPadded) {
    EXPECT_EQ(platformTimestamp({2017, 7, 2, 3, 4, 5, 0}), "2017-07-02 03:04:05");
}

// A key ending in 99 uses the relay and one ending in 88 uses the direct source; any other ending,
// including the single character "9", uses the open platform.
TEST(ApiCredential, KeyEndingChoosesTheSource) {
    const struct {
        const char* key;
        SourceKind kind;
    } cases[] = {{"abc99", SourceKind::Relay},
                 {"abc88", SourceKind::Direct},
                 {"abc98", SourceKind::OpenPlatform},
                 {"9", SourceKind::OpenPlatform},
                 {"99", SourceKind::Relay}};
    for (const auto& c : cases) {
        EXPECT_EQ(sourceKind({c.key, "s"}), c.kind) << c.key;
    }
}

TEST(ApiCredential, CursorCyclesFromTheFirstEntry) {
    const std::vector<ApiCredential> list = {{"a", "1"}, {"b", "2"}};
    CredentialCursor cursor;
    std::string order;
    // Five calls over two entries wrap around twice, starting from the first entry.
    for (int i = 0; i < 5; ++i) {
        order += cursor.next(list)->appKey;
    }
    EXPECT_EQ(order, "ababa");
    // An empty list yields nullptr rather than an entry.
    EXPECT_EQ(CredentialCursor().next({}), nullptr);
}

TEST(CredentialsFile, RoundTripsOwnerOnlyAndNarrowsAWideFile) {
    testsupport::TempDir dir;
    const auto file = dir / "options/credentials.ini";
    // The secret "s,1" checks that a comma inside a value survives the round trip.
    const SourceSettings saved{{{"key99", "s,1"}, {"key2", "s2"}}, "http://direct.sim.test/item?id="};
    ASSERT_TRUE(saveSourceSettings(file, saved));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const SourceSettings loaded = loadSourceSettings(file);
    ASSERT_EQ(loaded.apiCredentials.size(), 2u);
    EXPECT_EQ(loaded.apiCredentials[0], (ApiCredential{"key99", "s,1"}));
    EXPECT_EQ(loaded.itemSourceAddress, saved.itemSourceAddress);

    ::chmod(file.c_str(), 0644);
    loadSourceSettings(file);
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(CredentialsFile, TemplateIsCreatedOnceAndHoldsNoCredential) {
    testsupport::TempDir dir;
    const auto file = dir / "credentials.ini";
    ASSERT_TRUE(ensureSourceSettingsFile(file));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(loadSourceSettings(file).apiCredentials.empty());
    ASSERT_TRUE(saveSourceSettings(file, {{{"k", "s"}}, ""}));
    // Ensuring the file again keeps the saved credential rather than writing the template over it.
    ASSERT_TRUE(ensureSourceSettingsFile(file));
    EXPECT_EQ(loadSourceSettings(file).apiCredentials.size(), 1u) << "an existing file is never replaced";
}

} // namespace
} // namespace fenwright::collect
