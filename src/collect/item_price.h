#pragma once

#include "collect/item_work.h"
#include "model/item_record.h"
#include "package/price_rule.h"

#include <functional>
#include <string>

namespace fenwright::collect {

// Settles `price` after the mobile detail document: the discounted mobile price with the discount option (the
// low end of a range), then the wizard's price rule. A mobile price that is missing keeps the page price.
// `onNote` hears of every price the rule had to leave unchanged.
void settlePrice(ItemWork& record, bool discountOption, const package::WizardOptions& options,
                 const std::function<void(package::PriceRuleNote)>& onNote = {});

} // namespace fenwright::collect
