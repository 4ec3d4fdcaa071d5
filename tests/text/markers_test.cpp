/*
 * Checks the marker-based extractors: a value between a start and an end marker, before a marker,
 * after the last marker, every value between two patterns, and blank-line removal. Each case fixes
 * how a missing marker, letter case, or the second byte of a two-byte GBK character is handled.
 */
#include "text/markers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fenwright::text {
namespace {

using ::testing::ElementsAre;

// GBK 81 41 is 丄: its second byte is the ASCII letter A.
constexpr const char* kTrailIsA = "\x81\x41";

TEST(TextMarkers, TextBetween) {
    struct Case {
        const char* name;
        std::string text;
        const char* start;
        const char* end;
        bool caseSensitive;
        const char* expected;
    };
    // In the first case #引号 stands for a double quote in both markers. An end marker found only
    // before the start marker yields nothing.
    const Case cases[] = {
        {"quote stand-in in both markers", R"(<img src="a.jpg" alt="">)", "src=#引号", "#引号", false, "a.jpg"},
        {"ignores ASCII case by default", "<DIV class=t>值</div>", "<div class=T>", "</DIV>", false, "值"},
        {"case-sensitive flag", "<DIV>x</DIV>", "<div>", "</div>", true, ""},
        {"end marker only before the start marker", "b;a=1", "a=", ";", false, ""},
        {"start marker missing", "a=1;", "b=", ";", false, ""},
        {"first end marker after the start", "x=1;y=2;", "x=", ";", false, "1"},
        {"Chinese markers", "价格：99元，库存：5件", "价格：", "元", false, "99"},
        {"never matches the second byte of a character", std::string(kTrailIsA) + "x=1;", "a", ";", false, ""},
        {"empty text", "", "a", "b", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textBetween(c.text, c.start, c.end, c.caseSensitive), c.expected) << c.name;
    }
}

TEST(TextMarkers, TextBeforeAndSliceBetween) {
    // textBefore gives the text up to the first marker, and "" when the marker is missing. The
    // third check shows the match is case-sensitive.
    EXPECT_EQ(textBefore("abc;def;", ";"), "abc");
    EXPECT_EQ(textBefore("abc", ";"), "");
    EXPECT_EQ(textBefore("ABC;", "b"), "");

    struct Case {
        const char* name;
        const char* left;
        const char* right;
        const char* expected;
    };
    const Case cases[] = {
        {"empty left marker: before the first right marker", "", ";", "a=1"},
        {"empty right marker: after the first left marker", "=", "", "1;b=2;c"},
        {"both markers", "b=", ";", "2"},
        {"right marker missing after the left", "c", ";", ""},
        {"left marker missing", "x", ";", ""},
        {"case-sensitive", "B=", ";", ""},
        {"empty left marker, right missing", "", "#", ""},
    };
    for (const Case& c : cases) {
        // All cases run on "a=1;b=2;c". For "b=" found at 4, the value runs from 6 to the ";" at
        // 7, giving "2". An empty left marker means the start, an empty right marker the end.
        EXPECT_EQ(sliceBetween("a=1;b=2;c", c.left, c.right), c.expected) << c.name;
    }
}

TEST(TextMarkers, TextAfterLast) {
    EXPECT_EQ(textAfterLast("http://img.example/a/b/pic_1.jpg", "/"), "pic_1.jpg");
    EXPECT_EQ(textAfterLast("pic.jpg", "/"), "");
    // By default the case must match, so "b" finds nothing in "a-B-c".
    EXPECT_EQ(textAfterLast("a-B-c", "b"), "");
    // With true, "B" also matches the later lowercase b, and the text after that last match is
    // "-d".
    EXPECT_EQ(textAfterLast("a-B-c-b-d", "B", true), "-d");
    // Even with case ignored, "A" does not match the 41 second byte of 丄, so nothing is found.
    EXPECT_EQ(textAfterLast(std::string("x") + kTrailIsA + "y", "A", true), "");
}

TEST(TextMarkers, TextBetweenAllFindsEveryValueInOrder) {
    const std::string text = "<img src=\"1.jpg\"><IMG SRC=\"2.jpg\">\r\n<img src=\"图3.jpg\">";
    // The stale entry shows the list is replaced, not appended to. The uppercase SRC match shows
    // case is ignored.
    std::vector<std::string> list{"stale"};
    EXPECT_EQ(textBetweenAll(text, "src=\"", "\"", list), 3);
    EXPECT_THAT(list, ElementsAre("1.jpg", "2.jpg", "图3.jpg"));
}

TEST(TextMarkers, TextBetweenAllMarkersArePatternsExceptRepeats) {
    std::vector<std::string> list;
    // Markers are patterns, so "." matches the X of aXc.
    EXPECT_EQ(textBetweenAll("abc=1;aXc=2;", "a.c=", ";", list), 2) << "\".\" matches any character";
    EXPECT_THAT(list, ElementsAre("1", "2"));
    // "?" is taken literally, so only "?id=" matches; "*id=" does not.
    EXPECT_EQ(textBetweenAll("x?id=5&y*id=6&", "?id=", "&", list), 1) << "\"?\" is literal";
    EXPECT_THAT(list, ElementsAre("5"));
    // A pattern that does not compile gives 0 and leaves the list empty, dropping the earlier "5".
    EXPECT_EQ(textBetweenAll("a+b=[x]", "a+b=[", "]", list), 0) << "an unbalanced \"[\" is a bad pattern";
    EXPECT_TRUE(list.empty());
}

TEST(TextMarkers, TextBetweenAllDoesNotCrossLineBreaks) {
    std::vector<std::string> list;
    // The first pair spans a CR LF and is skipped; only the second pair is found.
    EXPECT_EQ(textBetweenAll("<b>one\r\ntwo</b><b>three</b>", "<b>", "</b>", list), 1);
    EXPECT_THAT(list, ElementsAre("three"));
}

TEST(TextMarkers, RemoveBlankLines) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    // The second case shows doubled outer breaks leave one break on each side.
    const Case cases[] = {
        {"outer breaks, empty and blank lines", "\r\nline 1\r\n\r\n   \r\nline 2\r\n", "line 1\r\nline 2"},
        {"only one outer break is dropped", "\r\n\r\nx\r\n\r\n", "\r\nx\r\n"},
        {"nothing to remove", "a\r\nb", "a\r\nb"},
        {"blanks inside a line stay", " a b \r\nc", " a b \r\nc"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(removeBlankLines(c.text), c.expected) << c.name;
    }
}

} // namespace
} // namespace fenwright::text
