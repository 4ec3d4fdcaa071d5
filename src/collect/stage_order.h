#pragma once

#include "collect/item_stages.h"

#include <array>
#include <string_view>
#include <vector>

namespace fenwright::collect {

// Every stage of an item, in the order the stages run. This table alone orders the pipeline: the stages' own
// files only provide them by name.
inline constexpr std::array<std::string_view, 18> kStageOrder = {
    "page",
    "dynamic",
    "skus",
    "basics",
    "mobile",
    "price",
    "properties",
    "categoryData",
    "saleValues",
    "propertyIds",
    "assembly",
    "description",
    "descriptionImages",
    "mainImages",
    "propertyImages",
    "standardValues",
    "hiddenLink",
    "titleWords",
};

// The stages in table order; a subset keeps the table's order. A name the table does not know, or one given twice,
// is a programming error: it throws std::logic_error naming the stage, when the pipeline is built.
std::vector<NamedStage> inStageOrder(std::vector<NamedStage> stages);

} // namespace fenwright::collect
