/*
 * Runs the text helpers on two threads at once and counts, for each worker, the rounds in which a
 * conversion, match, replacement or digest differs from the expected text. Both workers also copy
 * one compiled matcher shared by the test. After they finish, the shared matcher must still hold
 * its own last match.
 */
#include "text/encoding.h"
#include "text/markers.h"
#include "text/pattern.h"
#include "text/regex.h"
#include "text/unescape.h"
#include "web/digest.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace fenwright::web {
namespace {

std::string utf8(std::u8string_view text) {
    return std::string(text.begin(), text.end());
}

// Each worker converts and matches the same texts; any shared converter or expression would garble a result.
int failuresOfOneWorker(const text::RegexMatcher& shared, int rounds) {
    // Long texts keep a conversion busy long enough for the other worker to run into it.
    std::string filler;
    for (int i = 0; i < 200; ++i) {
        filler += utf8(u8"商品描述開發體臺灣 ");
    }
    const std::string page = utf8(u8"<strong>99.00 元</strong>開發") + filler + utf8(u8"<strong>128 元</strong>");
    std::string big5;
    for (int i = 0; i < 200; ++i) {
        // These bytes repeat 200 times like the filler, and the worker expects big5ToSimplifiedGbk
        // to turn them into the repeated simplified text below.
        big5 += "\xB6\x7D\xB5\x6F\x20\xC5\xE9\x20\xBB\x4F\xC6\x57";
    }
    std::string simplified;
    for (int i = 0; i < 200; ++i) {
        simplified += "开发 体 台湾";
    }
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::string gbk = text::utf8ToGbk(page);
        text::RegexSearch search;
        search.search("<strong>(.*?) 元</strong>", gbk);
        // Each round works on a copy, which starts out holding the shared matcher's last match
        // ("1627207" in group 1) and can re-execute without touching the original.
        text::RegexMatcher copy = shared;
        std::vector<std::string> values;
        // On "5:6:" the lazy groups give "5" and ":6". subMatch takes the match number first, so
        // search.subMatch(2, 1) is the second strong value, "128".
        const bool ok = text::gbkToUtf8(gbk) == page && text::big5ToSimplifiedGbk(big5) == simplified &&
                        text::toSimplifiedChinese(gbk).find("开发") != std::string::npos && search.matchCount() == 2 &&
                        search.subMatch(2, 1) == "128" && copy.subMatch(1, 1) == "1627207" &&
                        copy.execute("5:6:") == 1 && copy.subMatch(1, 2) == ":6" &&
                        text::textBetweenAll(gbk, "<strong>", " 元", values) == 2 &&
                        text::jsUnescape("%u4E2D\\x41") == "中A" &&
                        text::replaceByPattern(gbk, "<strong>(.+?) 元</strong>", "$1;") ==
                            "99.00;開發" + text::utf8ToGbk(filler) + "128;" &&
                        md5Text("abc") == "900150983cd24fb0d6963f7d28e17f72";
        failures += ok ? 0 : 1;
    }
    return failures;
}

TEST(ConcurrentTextHelpers, TwoWorkersConvertAndMatchAtOnce) {
    text::RegexMatcher shared;
    ASSERT_TRUE(shared.compile(R"((\d*?)(:\d*?):)"));
    ASSERT_EQ(shared.execute("1627207:28341:颜色"), 1);
    constexpr int kRounds = 50;
    int failures[2] = {-1, -1};
    std::thread first([&] { failures[0] = failuresOfOneWorker(shared, kRounds); });
    std::thread second([&] { failures[1] = failuresOfOneWorker(shared, kRounds); });
    first.join();
    second.join();
    EXPECT_EQ(failures[0], 0);
    EXPECT_EQ(failures[1], 0);
    // The workers' executes on their copies must not have changed the shared matcher's groups.
    EXPECT_EQ(shared.subMatch(1, 2), ":28341");
}

} // namespace
} // namespace fenwright::web
