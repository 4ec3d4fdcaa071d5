/*
 * Applies the wizard's price adjustment to a price text. applyPriceRule parses a leading number,
 * combines it with the amount and rounds half away from zero. On every failure it returns the
 * original text and sets a note. formatPrice prints the rounded value without trailing zeros.
 */
#include "package/price_rule.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace fenwright::package {
namespace {

std::optional<double> parsePrice(std::string_view text) {
    // from_chars takes neither leading blanks nor a '+', so they are skipped first. Trailing text
    // is ignored: "12.5元" gives 12.5.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // a leading number is taken as the price, as a number conversion of the page's text would
    if (error != std::errc() || end == text.data() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

double roundHalfAway(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // binary fractions put 2.675 just below the half; a relative nudge makes such halves round away from zero
    const double nudge = std::copysign(1e-9 * std::max(1.0, std::fabs(scaled)), scaled);
    return std::round(scaled + nudge) / scale;
}

} // namespace

std::string formatPrice(double value, int decimals) {
    // With the 0 or 2 decimals applyPriceRule uses, 400 bytes hold the fixed-point text of any
    // finite double.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // Zeros are trimmed only after a decimal point, so "100" keeps its zeros while "12.50" becomes
    // "12.5" and "3.00" becomes "3".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    // A small negative such as -0.001 prints "-0.00", which trims to "-0" and is shown as "0".
    return text == "-0" ? "0" : text;
}

std::string applyPriceRule(std::string_view price, const WizardOptions& options, PriceRuleNote* note) {
    // The note is reset first, so a caller sees None whenever the rule succeeds or is off.
    if (note != nullptr) {
        *note = PriceRuleNote::None;
    }
    if (!options.priceRuleOn) {
        return std::string(price);
    }
    const auto setNote = [note](PriceRuleNote why) {
        if (note != nullptr) {
            *note = why;
        }
    };
    const std::optional<double> number = parsePrice(price);
    if (!number) {
        setNote(PriceRuleNote::NotANumber);
        return std::string(price);
    }
    const double amount = options.priceAmount;
    double result = 0.0;
    if (options.priceOperator == "加") {
        result = *number + amount;
    } else if (options.priceOperator == "减") {
        result = *number - amount;
    } else if (options.priceOperator == "乘") {
        result = *number * amount;
    } else {
        // Any operator other than the three listed divides, so only division can meet a zero
        // amount.
        if (amount == 0.0) {
            setNote(PriceRuleNote::DivisionByZero);
            return std::string(price);
        }
        result = *number / amount;
    }
    if (!std::isfinite(result)) {
        setNote(PriceRuleNote::OutOfRange);
        return std::string(price);
    }
    const int decimals = options.priceRounding == kRoundToYuan ? 0 : 2;
    const double rounded = roundHalfAway(result, decimals);
    // scaling for the rounding can overflow a finite result
    if (!std::isfinite(rounded)) {
        setNote(PriceRuleNote::OutOfRange);
        return std::string(price);
    }
    // Zero and negative results are refused: 5 减 10 gives -5 and leaves the text as "5".
    if (rounded <= 0.0) {
        setNote(PriceRuleNote::NotPositive);
        return std::string(price);
    }
    return formatPrice(rounded, decimals);
}

} // namespace fenwright::package
