#pragma once

#include "collect/category_lookup.h"
#include "collect/item_work.h"
#include "model/item_record.h"

#include <functional>
#include <string>

namespace fenwright::collect {

// A pid of the marketplace's free-text range, 99900000 to 99999999.
using RandomPid = std::function<std::string()>;
std::string randomFreeTextPid();

// The value id every free-text property gets.
inline constexpr const char* kFreeTextVid = "573570674";

// Turns each name:value; entry of `propsText` into pid:vid; through the category data: sales properties leave
// (their values come from the page), standard values become ids, the rest become free text in `inputPids` and
// `inputValues` (a model or set name joins the brand there). Each entry is converted in its own place, so two
// equal entries under different parents keep their own ids.
void convertPropertiesToIds(ItemWork& record, const CategoryLookup& lookup, const RandomPid& randomPid);

} // namespace fenwright::collect
