#pragma once

#include "app/brand_words.h"
#include "collect/category_data.h"
#include "collect/category_lookup.h"
#include "collect/item_stages.h"
#include "collect/property_ids.h"

#include <memory>
#include <vector>

namespace fenwright::collect {

// What the property stages share across items and workers.
struct PropertyResources {
    std::shared_ptr<const CategoryDataSource> categories; // null: every item runs with empty category data
    std::shared_ptr<CategoryIndexCache> indexes = std::make_shared<CategoryIndexCache>();
    const app::BrandWordList* brandWords = nullptr; // null: only the category's brand values are removed
    RandomPid randomPid = randomFreeTextPid;
};

// The basic stages with the SKU and property stages ("skus", "properties", "categoryData", "saleValues",
// "propertyIds", "assembly", "standardValues", "titleWords"), in the stage order.
std::vector<NamedStage> collectStages(PropertyResources resources);

} // namespace fenwright::collect
