/*
 * Pins down the regex dialect of RegexMatcher and RegexSearch. A RegexMatcher is compiled first;
 * execute then counts the matches in a text and keeps them, and matchText, subMatch and replace
 * read what the last run kept. Match and group indices start at 1. compile with only a pattern
 * ignores case and finds all matches. RegexSearch compiles and runs in one call and keeps its
 * subject, so its replace takes only the replacement, and copies of either keep the results they
 * were made with.
 */
#include "text/regex.h"

#include <gtest/gtest.h>

namespace fenwright::text {
namespace {

TEST(TextRegex, PriceGroupsFromChineseText) {
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.compile("<strong>(.*?) 元</strong>"));
    EXPECT_EQ(matcher.execute("价格<strong>99.00 元</strong>，原价<STRONG>128 元</STRONG>"), 2);
    EXPECT_EQ(matcher.matchCount(), 2);
    EXPECT_EQ(matcher.subMatchCount(), 1);
    EXPECT_EQ(matcher.matchText(1), "<strong>99.00 元</strong>");
    EXPECT_EQ(matcher.subMatch(1, 1), "99.00");
    EXPECT_EQ(matcher.subMatch(2, 1), "128");
    // Past the last match or the last group the accessors give an empty string rather than
    // failing.
    EXPECT_EQ(matcher.matchText(3), "");
    EXPECT_EQ(matcher.subMatch(1, 2), "");
}

TEST(TextRegex, LazyPropertyPairs) {
    RegexMatcher matcher;
    // Each lazy group still has to reach a colon, so match 1 is 1627207:28341:. The next search
    // starts after it, passes the category text and stops at 20509:28383:.
    ASSERT_TRUE(matcher.compile(R"((\d*?)(:\d*?):)"));
    ASSERT_EQ(matcher.execute("1627207:28341:颜色分类;20509:28383:尺码"), 2);
    EXPECT_EQ(matcher.subMatchCount(), 2);
    EXPECT_EQ(matcher.subMatch(1, 1), "1627207");
    EXPECT_EQ(matcher.subMatch(1, 2), ":28341");
    EXPECT_EQ(matcher.subMatch(2, 1), "20509");
    EXPECT_EQ(matcher.subMatch(2, 2), ":28383");
}

TEST(TextRegex, DialectOfLinesAndFlags) {
    struct Case {
        const char* name;
        const char* pattern;
        const char* text;
        bool ignoreCase;
        bool multiline;
        bool global;
        int expected;
    };
    // Here the dot excludes CR and LF, unlike replaceByPattern, and single-line $ does not match
    // before a final LF. For a* on baa the matches are empty at 0, aa at 1 and empty at 3, so the
    // count is 3.
    const Case cases[] = {
        {"dot stops at LF", "a.b", "a\nb", true, true, true, 0},
        {"dot stops at CR", "a.b", "a\rb", true, true, true, 0},
        {"dot takes a Chinese character", "a.b", "a中b", true, true, true, 1},
        {"multiline ^ at a line start", "^b", "a\r\nb", true, true, true, 1},
        {"single-line ^ only at the start", "^b", "a\r\nb", true, false, true, 0},
        {"multiline $ at a line end", "a$", "a\r\nb", true, true, true, 1},
        {"single-line $ only at the end", "a$", "a\r\nb", true, false, true, 0},
        {"single-line $ not before a final LF", "a$", "a\n", true, false, true, 0},
        {"single-line ^ once when global", "^x", "xx", true, false, true, 1},
        {"ignore case", "ABC", "abc", true, true, true, 1},
        {"case-sensitive", "ABC", "abc", false, true, true, 0},
        {"global finds all", "\\d", "1a2b3", true, true, true, 3},
        {"not global finds the first", "\\d", "1a2b3", true, true, false, 1},
        {"empty matches advance by one", "a*", "baa", true, true, true, 3},
        {"whitespace class", "\\s+", "a \t\r\nb", true, true, true, 1},
    };
    for (const Case& c : cases) {
        RegexMatcher matcher;
        ASSERT_TRUE(matcher.compile(c.pattern, c.ignoreCase, c.multiline, c.global)) << c.name;
        EXPECT_EQ(matcher.execute(c.text), c.expected) << c.name;
    }
}

TEST(TextRegex, UnmatchedGroupIsEmpty) {
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.compile("(a)|(b)"));
    ASSERT_EQ(matcher.execute("b"), 1);
    EXPECT_EQ(matcher.subMatch(1, 1), "");
    EXPECT_EQ(matcher.subMatch(1, 2), "b");
}

TEST(TextRegex, ReplaceUsesJScriptSyntax) {
    struct Case {
        const char* name;
        const char* pattern;
        const char* replacement;
        bool global;
        const char* expected;
    };
    // $n names a group, $& the whole match, $$ a dollar, and $` and $' the text before and after;
    // a $2 with no second group stays literal. For 和 the text before is 价5元 and after it is 6元. x*
    // matches empty before each of the six characters and at the end, giving seven dashes.
    const Case cases[] = {
        {"group", "(\\d+)元", "[$1]", true, "价[5]和[6]"},
        {"whole match", "\\d+", "<$&>", true, "价<5>元和<6>元"},
        {"dollar", "\\d+", "$$", true, "价$元和$元"},
        {"missing group stays literal", "(\\d)", "$2$1", true, "价$25元和$26元"},
        {"before and after", "和", "|$`|$'|", true, "价5元|价5元|6元|6元"},
        {"first only without global", "\\d", "#", false, "价#元和6元"},
        {"empty matches", "x*", "-", true, "-价-5-元-和-6-元-"},
    };
    for (const Case& c : cases) {
        RegexMatcher matcher;
        ASSERT_TRUE(matcher.compile(c.pattern, true, true, c.global)) << c.name;
        EXPECT_EQ(matcher.replace("价5元和6元", c.replacement), c.expected) << c.name;
    }
}

TEST(TextRegex, BadPatternFindsNothing) {
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.compile("a"));
    EXPECT_FALSE(matcher.compile("(unclosed"));
    // A failed compile drops the pattern compiled before it, so execute finds nothing and replace
    // returns the text as it was.
    EXPECT_EQ(matcher.pattern(), "");
    EXPECT_EQ(matcher.execute("(unclosed"), 0);
    EXPECT_EQ(matcher.subMatchCount(), 0);
    EXPECT_EQ(matcher.replace("text", "x"), "text");
}

TEST(TextRegex, TooComplexSearchCountsAsNoMatch) {
    const std::string text(64, 'x');
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.compile("(x+x+)+y"));
    EXPECT_EQ(matcher.execute(text), 0);
    EXPECT_EQ(matcher.replace(text, "-"), text);
}

TEST(TextRegex, CopiesShareResultsUntilOneRunsAgain) {
    RegexMatcher original;
    ASSERT_TRUE(original.compile("(\\d)"));
    original.execute("1 2");
    const RegexMatcher copy = original;
    EXPECT_EQ(copy.pattern(), "(\\d)");
    original.execute("7");
    EXPECT_EQ(copy.matchCount(), 2);
    EXPECT_EQ(copy.subMatch(2, 1), "2");
    EXPECT_EQ(original.matchCount(), 1);
    EXPECT_EQ(original.subMatch(1, 1), "7");
}

TEST(TextRegex, SearchKeepsItsSubject) {
    RegexSearch search;
    ASSERT_TRUE(search.search("<strong>(.*?) 元</strong>", "<STRONG>12 元</STRONG>和<strong>3 元</strong>"));
    EXPECT_EQ(search.pattern(), "<strong>(.*?) 元</strong>");
    EXPECT_EQ(search.matchCount(), 2);
    EXPECT_EQ(search.subMatchCount(), 1);
    EXPECT_EQ(search.subMatch(1, 1), "12");
    EXPECT_EQ(search.matchText(2), "<strong>3 元</strong>");
    EXPECT_EQ(search.replace("$1"), "12和3");

    const RegexSearch copy = search;
    ASSERT_TRUE(search.search("b", "abc", true));
    EXPECT_EQ(copy.replace("[$1]"), "[12]和[3]");
    EXPECT_EQ(search.replace("B"), "aBc");
}

TEST(TextRegex, SearchFlags) {
    RegexSearch search;
    // The third search argument asks for case-sensitive matching, the opposite sense of compile's
    // ignoreCase; the fourth and fifth are multiline and global.
    ASSERT_TRUE(search.search("ABC", "abc", true));
    EXPECT_EQ(search.matchCount(), 0) << "a collection without a match is still a result";
    ASSERT_TRUE(search.search("ABC", "abc abc", false, true, false));
    EXPECT_EQ(search.matchCount(), 1);
    EXPECT_FALSE(search.search("[", "abc"));
    EXPECT_EQ(search.matchCount(), 0);
    EXPECT_EQ(search.pattern(), "");
}

} // namespace
} // namespace fenwright::text
