#pragma once

#include "package/wizard_options.h"

#include <string>
#include <string_view>

namespace fenwright::package {

// Why a price came back unchanged although the rule is on.
enum class PriceRuleNote { None, NotANumber, DivisionByZero, OutOfRange, NotPositive };

// The wizard's price adjustment: unchanged when the rule is off; else the price combined with the amount by the
// operator ("加", "减", "乘", anything else divides), rounded half away from zero to whole yuan with the rounding
// choice "元以下四舍五入", to two decimals otherwise, written without trailing zeros. A price that is not a finite
// number, a division by zero, and a rounded result that is not a finite price above zero leave the text
// unchanged and say why in `note`.
std::string applyPriceRule(std::string_view price, const WizardOptions& options, PriceRuleNote* note = nullptr);

// A number as the price column shows it: at most `decimals` decimals, no trailing zeros, never "-0".
std::string formatPrice(double value, int decimals);

} // namespace fenwright::package
