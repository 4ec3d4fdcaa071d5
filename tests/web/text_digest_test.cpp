/*
 * Checks the digest helpers: md5Text in full form, shortened form and over GBK bytes; bytesToHex;
 * and unixTimeText, whose local clock can be replaced by a function returning a fixed reading.
 */
#include "web/digest.h"

#include <gtest/gtest.h>

namespace fenwright::web {
namespace {

TEST(TextDigest, Md5OfAbcInFullAndMiddle) {
    EXPECT_EQ(md5Text("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The shortened form is the middle 16 hex digits, characters 8 to 23 of the full digest above.
    EXPECT_EQ(md5Text("abc", true), "3cd24fb0d6963f7d");
    EXPECT_EQ(md5Text(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(TextDigest, Md5HashesGbkBytes) {
    // The GBK bytes D6 D0 CE C4, not their UTF-8 form.
    EXPECT_EQ(md5Text("中文"), md5Text("\xD6\xD0\xCE\xC4"));
}

TEST(TextDigest, BytesToHexIsUpperCaseTwoPerByte) {
    // The explicit length keeps the zero byte, which would otherwise end a plain C string at once.
    EXPECT_EQ(bytesToHex(std::string_view("\x00\xAB", 2)), "00AB");
    EXPECT_EQ(bytesToHex("\x0A\xFF"), "0AFF");
    EXPECT_EQ(bytesToHex(""), "");
}

LocalClock fixedClock(LocalDateTime reading) {
    return [reading] { return reading; };
}

TEST(TextDigest, UnixTimeTakesTheLocalClockAsBeijingTime) {
    struct Case {
        const char* name;
        LocalDateTime reading;
        bool seconds;
        const char* expected;
    };
    // Readings are Beijing time, eight hours ahead of UTC. So 08:00:10 on 1 January 1970 is 10
    // seconds, or 10250 in milliseconds with the 250.
    const Case cases[] = {
        {"ten seconds past the Beijing epoch", {1970, 1, 1, 8, 0, 10, 0}, true, "10"},
        {"milliseconds add the clock's millisecond", {1970, 1, 1, 8, 0, 10, 250}, false, "10250"},
        {"seconds drop the millisecond", {1970, 1, 1, 8, 0, 10, 999}, true, "10"},
        {"a later date", {2017, 7, 12, 2, 14, 27, 0}, true, "1499796867"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unixTimeText(c.seconds, fixedClock(c.reading)), c.expected) << c.name;
    }
}

TEST(TextDigest, UnixTimeOfTheRealClockIsRecent) {
    // After 2020-01-01 in milliseconds.
    EXPECT_GT(std::stoll(unixTimeText()), 1577836800000LL);
}

} // namespace
} // namespace fenwright::web
