/*
 * Checks replaceByPattern, which substitutes every match of a pattern in the text. It ignores case
 * unless its fourth argument is true, and its dot also crosses CR and LF. A pattern that does not
 * compile yields an empty string, and a search given up as too complex returns the text unchanged.
 */
#include "text/pattern.h"

#include <gtest/gtest.h>

namespace fenwright::text {
namespace {

TEST(TextPattern, ReplaceByPattern) {
    struct Case {
        const char* name;
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* expected;
    };
    const Case cases[] = {
        {"links removed, any case", "<A href=\"x\">商品</a>说明", "<a(.+?)>|</a>", "", "商品说明"},
        {"tables across lines", "前<table border=1>\r\n<tr><td>促销</td></tr>\r\n</TABLE>后",
         "<TABLE[\\s>][\\s\\S]*?</TABLE>", "", "前后"},
        {"dot crosses line breaks", "<b>1\r\n2</b>x", "<b>.*?</b>", "", "x"},
        {"groups", "5元和6元", "(\\d+)元", "$1 RMB", "5 RMB和6 RMB"},
        {"property ids", "1627207:-1001:-1002;3", "-\\d*?:-\\d*?;", "", "1627207:3"},
        {"no match keeps the text", "abc", "x", "y", "abc"},
        {"bad pattern gives empty text", "abc", "(", "y", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replaceByPattern(c.text, c.pattern, c.replacement), c.expected) << c.name;
    }
}

TEST(TextPattern, CaseSensitiveFlag) {
    EXPECT_EQ(replaceByPattern("aA", "a", "-", true), "-A");
    EXPECT_EQ(replaceByPattern("aA", "a", "-"), "--");
}

TEST(TextPattern, TooComplexSearchLeavesTheText) {
    const std::string text(64, 'x');
    // (x+x+)+y cannot match 64 x's with no y in them, and a backtracking search would try a huge
    // number of ways to split the x's before giving up.
    EXPECT_EQ(replaceByPattern(text, "(x+x+)+y", "-"), text);
}

} // namespace
} // namespace fenwright::text
