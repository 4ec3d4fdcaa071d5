/*
 * Tests the string helpers behind a picture text, a run of entries that each end in "|;": building
 * main and property image entries, swapping the first and third main image, and rewriting property
 * keys. `mains` builds a run of numbered main entries so that the swap cases can state their
 * expected text by position. The rewrite cases show which matches of the old key text are changed
 * and which are left alone.
 */
#include "media/picture_entries.h"

#include <gtest/gtest.h>

namespace fenwright::media {
namespace {

std::string mains(PictureLayout layout, int count) {
    std::string picture;
    for (int i = 0; i < count; ++i) {
        picture += mainImageEntry("m" + std::to_string(i), layout, i);
    }
    return picture;
}

// The kind number depends on the layout: Assistant5 gives 1 for a main and 2 for a property entry,
// and Assistant4 gives 0 and 1. A property entry has 0 in place of a position, followed by its
// key.
TEST(PictureEntries, KindsFollowTheLayout) {
    EXPECT_EQ(mainImageEntry("abc", PictureLayout::Assistant5, 1) +
                  propertyImageEntry("def", PictureLayout::Assistant5, "1627207:28341"),
              "abc:1:1:|;def:2:0:1627207:28341|;");
    EXPECT_EQ(mainImageEntry("abc", PictureLayout::Assistant4, 0) +
                  propertyImageEntry("def", PictureLayout::Assistant4, "1627207:28341"),
              "abc:0:0:|;def:1:0:1627207:28341|;");
}

TEST(PictureEntries, SwapTradesTheFirstAndThirdMainImageOnly) {
    const std::string colour = propertyImageEntry("p", PictureLayout::Assistant5, "1627207:2");
    const std::string colour4 = propertyImageEntry("p", PictureLayout::Assistant4, "1:20");
    struct Case {
        const char* name;
        std::string picture;
        std::string expected;
    };
    // Only "five in 5.X" changes, with m0 taking position 2 and m2 taking 0. The other cases (two
    // entries, the Assistant4 layout and empty text) must come back as they were, and the property
    // entry must stay untouched.
    const Case cases[] = {
        {"five in 5.X", mains(PictureLayout::Assistant5, 5) + colour,
         "m0:1:2:|;m1:1:1:|;m2:1:0:|;m3:1:3:|;m4:1:4:|;" + colour},
        {"two: no third image", mains(PictureLayout::Assistant5, 2), mains(PictureLayout::Assistant5, 2)},
        {"4.X", mains(PictureLayout::Assistant4, 5) + colour4, mains(PictureLayout::Assistant4, 5) + colour4},
        // position 20 holds ":1:2" as text; only positions 0 and 2 trade places
        {"twenty-one", mains(PictureLayout::Assistant5, 21),
         [] {
             std::string picture = mains(PictureLayout::Assistant5, 21);
             // Each search text starts with the entry name, so "m20:1:20:" cannot match "m0:1:0"
             // or "m2:1:2", and each replace hits only the intended entry.
             picture.replace(picture.find("m0:1:0"), 6, "m0:1:2");
             picture.replace(picture.find("m2:1:2"), 6, "m2:1:0");
             return picture;
         }()},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(swapImages13(c.picture), c.expected) << c.name;
    }
}

TEST(PictureEntries, PropertyKeyRewriteTouchesWholeKeysOfPropertyEntriesOnly) {
    const std::string picture = "m:1:0:|;a:2:0:1627975:28341|;b:2:0:120509:28314|;c:2:0:20509:28314|;";
    struct Case {
        const char* from;
        const char* to;
        std::string expected;
    };
    // The second case leaves b unchanged even though b's key "120509:28314" ends in the searched
    // text. The third leaves the main entry "m:1:0:" unchanged even though it contains "1:0". The
    // fourth is a prefix that stops inside a number, and it changes nothing.
    const Case cases[] = {
        {"1627975:", "1627207:", "m:1:0:|;a:2:0:1627207:28341|;b:2:0:120509:28314|;c:2:0:20509:28314|;"},
        {"20509:28314", "20509:28315", "m:1:0:|;a:2:0:1627975:28341|;b:2:0:120509:28314|;c:2:0:20509:28315|;"},
        {"1:0", "9:9", picture},
        {"20509:2831", "20509:1", picture},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rewritePropertyKey(picture, c.from, c.to), c.expected) << c.from;
    }
}

} // namespace
} // namespace fenwright::media
