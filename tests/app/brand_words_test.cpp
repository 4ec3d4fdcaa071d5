/*
 * Tests parseBrandWords with a table of bodies. The first byte is dropped, the rest splits at
 * commas, a trailing comma adds no entry, and input is cut after 100000 bytes. Also checks that a
 * BrandWordList takes only its first set, and that a reader running alongside sees either the
 * empty list or the whole one.
 */
#include "app/brand_words.h"

#include <gtest/gtest.h>
#include <thread>

namespace fenwright::app {
namespace {

using Words = std::vector<std::string>;

TEST(ParseBrandWords, DropsTheFirstByteAndSplitsAtCommas) {
    const struct {
        const char* name;
        std::string body;
        Words expected;
    } cases[] = {
        {"empty middle entry kept, trailing comma ends the list", " a,b,,c,", {"a", "b", "", "c"}},
        {"empty body", "", {}},
        {"one byte only", "x", {}},
        {"lone comma gives one empty entry", "x,", {""}},
        {"text without comma is one entry", "xabc", {"abc"}},
        {"entries untrimmed", "x a , b", {" a ", " b"}},
        {"leading comma gives an empty first entry", "x,a", {"", "a"}},
        {"GBK words", "x耐克,阿迪达斯", {"耐克", "阿迪达斯"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseBrandWords(c.body), c.expected) << c.name;
    }
}

TEST(ParseBrandWords, KeepsAtMost100000BytesAfterTheFirst) {
    // The 100000 bytes after "x" are 99998 'a's, a comma and "b", so the cut falls right after "b"
    // and "cut-off" is lost.
    const std::string body = "x" + std::string(99998, 'a') + ",b,cut-off";
    EXPECT_EQ(parseBrandWords(body), (Words{std::string(99998, 'a'), "b"}));
}

TEST(BrandWordList, IsSetOnce) {
    BrandWordList list;
    EXPECT_TRUE(list.words()->empty());
    EXPECT_TRUE(list.set({"a", "b"}));
    EXPECT_FALSE(list.set({"c"}));
    EXPECT_EQ(*list.words(), (Words{"a", "b"}));
}

TEST(ConcurrentBrandWordList, ReadersSeeEmptyOrTheWholeList) {
    BrandWordList list;
    const Words words(500, "brand");
    // The reader loops while the main thread sets 500 entries; any snapshot that is neither empty
    // nor all 500 fails the assert.
    std::thread reader([&list, &words] {
        for (int i = 0; i < 2000; ++i) {
            const auto seen = list.words();
            ASSERT_TRUE(seen->empty() || *seen == words);
        }
    });
    list.set(words);
    reader.join();
    EXPECT_EQ(*list.words(), words);
}

} // namespace
} // namespace fenwright::app
