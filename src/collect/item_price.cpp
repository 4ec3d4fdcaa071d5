/*
 * Settles an item's price from the mobile detail text and the wizard's price rule. With the
 * discount option a mall item takes the mobile price, and a range gives its low end. A non-mall
 * item with the option is settled again after the rule: from a mobile range, then the first SKU
 * price, then the mobile price.
 */
#include "collect/item_price.h"

#include "text/gbk_text.h"
#include "text/markers.h"

namespace fenwright::collect {
namespace {

// The quotes are escaped inside the JSON string of the mobile document.
constexpr const char* kMobilePrice = "price\\#引号:\\#引号";

} // namespace

void settlePrice(ItemWork& record, bool discountOption, const package::WizardOptions& options,
                 const std::function<void(package::PriceRuleNote)>& onNote) {
    // Applies the wizard rule and reports a note only when there is one and a listener was given.
    const auto rule = [&](const std::string& price) {
        package::PriceRuleNote note = package::PriceRuleNote::None;
        std::string ruled = package::applyPriceRule(price, options, &note);
        if (note != package::PriceRuleNote::None && onNote) {
            onNote(note);
        }
        return ruled;
    };
    const std::string mobilePrice = text::textBetween(record.mobileDetailText, kMobilePrice, "\\#引号");
    const bool mobileRange = text::containsText(mobilePrice, "-");
    // Read from the same start marker up to the first "-": a mobile price of "12.50-18.00" gives
    // "12.50".
    const std::string rangeLow = text::textBetween(record.mobileDetailText, kMobilePrice, "-");
    if (discountOption && record.isMall && !mobilePrice.empty()) {
        record.price = mobileRange ? rangeLow : mobilePrice;
    }
    // Every item passes through the rule here; non-mall items with the discount option have it
    // replaced below.
    record.price = rule(record.price);
    if (!discountOption || record.isMall) {
        return;
    }
    if (mobileRange) {
        record.price = rule(rangeLow);
        return;
    }
    // The text before the first ":" of skuProps.
    const std::string firstSkuPrice = text::textBefore(record.skuProps, ":");
    if (!firstSkuPrice.empty()) {
        record.price = firstSkuPrice;
    } else if (!mobilePrice.empty()) {
        record.price = rule(mobilePrice);
    }
}

} // namespace fenwright::collect
