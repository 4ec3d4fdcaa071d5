/*
 * Checks conversions between UTF-8, GBK, Big5 and UTF-16 text, the '?' substitution for unmappable
 * characters, and the Traditional-to-Simplified mapping. Plain narrow literals are compared
 * against GBK results, so the test expects them to be compiled as GBK.
 */
#include "text/encoding.h"

#include <gtest/gtest.h>

namespace fenwright::text {
namespace {

// Copies the char8_t units unchanged into a std::string, giving UTF-8 bytes to compare against.
std::string utf8(std::u8string_view text) {
    return std::string(text.begin(), text.end());
}

TEST(TextEncoding, Utf8ChineseSentenceBecomesGbkAndBack) {
    const std::string sentence = utf8(u8"宝贝数：12 件，价格 ￥99.00 元");
    EXPECT_EQ(utf8ToGbk(sentence), "宝贝数：12 件，价格 ￥99.00 元");
    EXPECT_EQ(gbkToUtf8(utf8ToGbk(sentence)), sentence);
}

TEST(TextEncoding, WideConversionsKnowEachCodePage) {
    EXPECT_EQ(toWide("中文", kCodePageGbk), u"中文");
    EXPECT_EQ(toWide(utf8(u8"中文")), u"中文");
    EXPECT_EQ(toWide("\xA4\xA4\xA4\xE5", kCodePageBig5), u"中文");
    EXPECT_EQ(fromWide(u"中文"), "中文");
    EXPECT_EQ(fromWide(u"中文", kCodePageBig5), "\xA4\xA4\xA4\xE5");
    EXPECT_EQ(fromWide(u"中文", kCodePageUtf8), utf8(u8"中文"));
}

TEST(TextEncoding, FromWideEndsAtTheFirstZeroUnit) {
    // The view is 5 units long, but the conversion stops at the embedded zero, leaving "ab".
    EXPECT_EQ(fromWide(std::u16string_view(u"ab\0cd", 5)), "ab");
}

TEST(TextEncoding, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    const std::u16string hangulAndEmoji = u"a한b😀c"; // neither has a GBK form
    EXPECT_EQ(fromWide(hangulAndEmoji), "a?b?c");
    // The literal is split so the hex escape ends at FF; "\xFFb" would read b as another hex
    // digit.
    EXPECT_EQ(utf8ToGbk("a\xFF"
                        "b"),
              "a?b");
    // A lone first byte at the end of the text has no character to form and becomes '?'.
    EXPECT_EQ(gbkToUtf8("a\x81"), "a?");
}

TEST(TextEncoding, Big5TraditionalTextBecomesGbk) {
    const std::string big5 = "\xB6\x7D\xB5\x6F\x20\xC5\xE9\x20\xBB\x4F\xC6\x57"; // 開發 體 臺灣
    EXPECT_EQ(big5ToGbk(big5), "開發 體 臺灣");
    EXPECT_EQ(big5ToSimplifiedGbk(big5), "开发 体 台湾");
}

TEST(TextEncoding, Big5CharacterWithoutGbkFormEndsTheResult) {
    // A1 45 is the hyphenation point U+2027, which code page 936 lacks.
    EXPECT_EQ(big5ToGbk("\xA4\xA4\xA1\x45\xA4\xE5"), "中");
}

TEST(TextEncoding, TraditionalToSimplifiedKeepsLengthAndOtherText) {
    const std::string traditional = "開發 體 臺灣 abc 中文";
    const std::string simplified = toSimplifiedChinese(traditional);
    EXPECT_EQ(simplified, "开发 体 台湾 abc 中文");
    // Byte length is unchanged, since each replaced character keeps its two-byte size.
    EXPECT_EQ(simplified.size(), traditional.size());
    EXPECT_EQ(toSimplifiedChinese(""), "");
}

} // namespace
} // namespace fenwright::text
