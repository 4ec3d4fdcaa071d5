/*
 * Drives applyPriceRule through a table of price texts and rule settings, checking both the
 * returned text and the PriceRuleNote it reports. A second test shows that with the rule off, any
 * text comes back untouched.
 */
#include "package/price_rule.h"

#include <gtest/gtest.h>

namespace fenwright::package {
namespace {

struct PriceCase {
    const char* name;
    const char* price;
    const char* op;
    double amount;
    const char* rounding;
    const char* expected;
    PriceRuleNote note;
};

// Only the rule fields are set; everything else keeps the WizardOptions defaults.
WizardOptions ruleOf(const PriceCase& c) {
    WizardOptions options;
    options.priceRuleOn = true;
    options.priceOperator = c.op;
    options.priceAmount = c.amount;
    options.priceRounding = c.rounding;
    return options;
}

TEST(PriceRule, CombinesRoundsAndKeepsWhatItCannotCompute) {
    // Worked examples: 10.50 times 1.2 is 12.6, which whole-yuan rounding turns into 13. 10
    // divided by 3 gives 3.33, and 0.005 plus 0.01 gives 0.02, both at two decimals, and results
    // carry no trailing zeros. Whenever the note is not None, the expected text is the input
    // unchanged, so 10.50 stays 10.50 rather than 10.5. A result of zero or below, including 0.4
    // rounded to 0, is NotPositive. 10 plus 1e308 counts as OutOfRange even though it is finite.
    const PriceCase cases[] = {
        {"multiply to whole yuan", "10.50", "乘", 1.2, kRoundToYuan, "13", PriceRuleNote::None},
        {"multiply to cents", "10.50", "乘", 1.2, "", "12.6", PriceRuleNote::None},
        {"add", "99", "加", 5, "", "104", PriceRuleNote::None},
        {"subtract below zero keeps the price", "3.2", "减", 5, "", "3.2", PriceRuleNote::NotPositive},
        {"subtract to exactly zero keeps the price", "5", "减", 5, "", "5", PriceRuleNote::NotPositive},
        {"multiply by a negative keeps the price", "10", "乘", -1, "", "10", PriceRuleNote::NotPositive},
        {"rounds to zero yuan keeps the price", "0.4", "乘", 1, kRoundToYuan, "0.4", PriceRuleNote::NotPositive},
        {"add the largest double keeps the price", "10", "加", 1e308, "", "10", PriceRuleNote::OutOfRange},
        {"unknown operator divides", "10", "?", 4, "", "2.5", PriceRuleNote::None},
        {"divide", "10", "除", 3, "", "3.33", PriceRuleNote::None},
        {"half cent rounds away from zero", "2.675", "乘", 1, "", "2.68", PriceRuleNote::None},
        {"negative price stays as it was", "-2.5", "乘", 1, kRoundToYuan, "-2.5", PriceRuleNote::NotPositive},
        {"half yuan rounds up", "12.5", "加", 0, kRoundToYuan, "13", PriceRuleNote::None},
        {"a cent and a half rounds to 2 cents", "0.005", "加", 0.01, "", "0.02", PriceRuleNote::None},
        {"leading number of a longer text", "15.5元", "加", 1, "", "16.5", PriceRuleNote::None},
        {"divide by zero keeps the price", "10.50", "除", 0, "", "10.50", PriceRuleNote::DivisionByZero},
        {"letters keep the price", "abc", "加", 5, "", "abc", PriceRuleNote::NotANumber},
        {"empty price stays empty", "", "加", 5, "", "", PriceRuleNote::NotANumber},
        {"overflowing literal is kept", "1e999", "乘", 2, "", "1e999", PriceRuleNote::NotANumber},
        {"nan text is kept", "nan", "加", 1, "", "nan", PriceRuleNote::NotANumber},
        {"overflowing result is kept", "1e308", "乘", 10, "", "1e308", PriceRuleNote::OutOfRange},
    };
    for (const PriceCase& c : cases) {
        // The note is reset on each pass so that a value left by the previous case cannot satisfy
        // the check.
        PriceRuleNote note = PriceRuleNote::None;
        EXPECT_EQ(applyPriceRule(c.price, ruleOf(c), &note), c.expected) << c.name;
        EXPECT_EQ(note, c.note) << c.name;
    }
}

TEST(PriceRule, OffLeavesAnyTextUnchanged) {
    // A default WizardOptions has the rule off. Setting only the divide operator changes nothing,
    // and applyPriceRule is called here without a note pointer.
    WizardOptions options;
    options.priceOperator = "除";
    EXPECT_EQ(applyPriceRule("10.50", options), "10.50");
    EXPECT_EQ(applyPriceRule("abc", options), "abc");
}

} // namespace
} // namespace fenwright::package
