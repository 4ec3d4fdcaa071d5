#include "text/unescape.h"

#include <gtest/gtest.h>

namespace fenwright::text {
namespace {

TEST(TextUnescape, JsUnescape) {
    struct Case {
        const char* name;
        const char* text;
        std::string expected;
    };
    const Case cases[] = {
        {"percent bytes", "%41%2F%3a", "A/:"},
        {"percent units to GBK", "%u4E2D%u6587", "中文"},
        {"backslash u as percent u", R"(\u4e2d\u6587)", "中文"},
        {"escaped backslash before u still decodes", R"(\\u0041)", "A"},
        {"GBK text passes through", "价格%3A99", "价格:99"},
        {"invalid percent sequences stay", "100% %zz %u12 %u12G4", "100% %zz %u12 %u12G4"},
        {"single quote", "it's", "it's"},
        {"right single quotation mark becomes a quote", "it’s", "it's"},
        {"escaped quotes", R"(\'a\" "b")", "'a\" \"b\""},
        {"line and tab escapes", R"(a\nb\tc\rd)", "a\nb\tc\rd"},
        {"escaped backslash", R"(a\\b)", "a\\b"},
        {"hex escape", R"(\x41\x4)", "Ax4"},
        {"unknown escapes drop the backslash", R"(\q\v\%)", "qv%"},
        {"octal escape", R"(\101\0619)", "A19"},
        {"CR LF survives", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"leading CR dropped", "\rab", "ab"},
        {"lone LF empties the result", "a\nb", ""},
        {"lone CR empties the result", "a\rb", ""},
        {"leading LF empties the result", "\nab", ""},
        {"final backslash empties the result", "ab\\", ""},
        {"unit outside GBK", "%uD55C", "?"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jsUnescape(c.text), c.expected) << c.name;
    }
}

} // namespace
} // namespace fenwright::text
