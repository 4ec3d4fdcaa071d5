/*
 * Checks the GBK-aware string helpers: search, replace, trimming, splitting and lowercasing. Each
 * must step over two-byte characters whole, so a second byte that looks like an ASCII letter or
 * separator is never matched, folded or split on.
 */
#include "text/gbk_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fenwright::text {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(TextGbk, FindTextStepsOverCharacters) {
    // Results are byte offsets; the optional third argument is the offset to start from.
    EXPECT_EQ(findText("abcabc", "bc"), 1u);
    EXPECT_EQ(findText("abcabc", "bc", 2), 4u);
    EXPECT_EQ(findText("abc", "BC"), kNotFound);
    // The fourth argument makes the search ignore ASCII case.
    EXPECT_EQ(findText("abc", "BC", 0, true), 1u);
    // The result is 2 because the first character takes two bytes.
    EXPECT_EQ(findText("中文", "文"), 2u);
    // 81 41 is 丄 and 81 7C is 亅: their second bytes are "A" and "|".
    EXPECT_EQ(findText("\x81\x41", "a", 0, true), kNotFound);
    // The split keeps the escape at 41; "\x41A" would read A as a further hex digit. The real "A"
    // follows the two-byte character at offset 2.
    EXPECT_EQ(findText("\x81\x41"
                       "A",
                       "A"),
              2u);
    EXPECT_EQ(findText("\xD6\xD0\x81\x61", "\x81\x41", 0, true), kNotFound) << "second bytes are never folded";
    EXPECT_EQ(findLastText("a/b/c", "/"), 3u);
    EXPECT_EQ(findLastText("abc", "/"), kNotFound);
}

TEST(TextGbk, ReplaceAll) {
    EXPECT_EQ(replaceAll("a,,b,,", ",,", "AbCd,"), "aAbCd,bAbCd,");
    // Scanning resumes after each inserted replacement, so every "a" becomes "aa" once: 3 bytes
    // become 6.
    EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(replaceAll("xAx", "a", "-", true), "x-x");
    // The | inside 亅 is not replaced; only the standalone one is.
    EXPECT_EQ(replaceAll("\x81\x7C|", "|", "/"), "\x81\x7C/");
}

TEST(TextGbk, TrimBlanks) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    // The last two cases show trimming walks whole characters: a byte pair straddling two
    // characters is not a full-width blank.
    const Case cases[] = {
        {"ASCII blanks", "  a b  ", "a b"},
        {"full-width blanks", "　价格　", "价格"},
        {"mixed blanks", " 　 x 　 ", "x"},
        {"tabs and line breaks stay", "\ta\r\n", "\ta\r\n"},
        {"blank-only", " 　 ", ""},
        {"empty", "", ""},
        {"a character ending in A1 before a full-width blank", "啊　", "啊"},
        {"a character starting with A1 is not a blank", "“x", "“x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trimBlanks(c.text), c.expected) << c.name;
    }
}

TEST(TextGbk, SplitText) {
    // A trailing separator adds no empty last piece, while a leading one gives an empty first
    // piece. Doubled separators give an empty middle piece.
    EXPECT_THAT(splitText("a||b||", "||"), ElementsAre("a", "b"));
    EXPECT_THAT(splitText("a||||b", "||"), ElementsAre("a", "", "b"));
    EXPECT_THAT(splitText("a,b", ","), ElementsAre("a", "b"));
    EXPECT_THAT(splitText(",a,", ","), ElementsAre("", "a"));
    EXPECT_THAT(splitText("abc", ","), ElementsAre("abc"));
    EXPECT_THAT(splitText("line1\r\n\r\nline3\r\n", "\r\n"), ElementsAre("line1", "", "line3"));
    // Empty text gives no pieces at all, not one empty piece.
    EXPECT_THAT(splitText("", ","), IsEmpty());
    EXPECT_THAT(splitText("\x81\x7C|x", "|"), ElementsAre("\x81\x7C", "x")) << "亅 is not split";
}

TEST(TextGbk, AsciiLowerLeavesChineseAlone) {
    EXPECT_EQ(asciiLower("ABC中文Def"), "abc中文def");
    // The 41 second byte stays as it is while the following Z is lowered.
    EXPECT_EQ(asciiLower("\x81\x41Z"), "\x81\x41z");
}

} // namespace
} // namespace fenwright::text
