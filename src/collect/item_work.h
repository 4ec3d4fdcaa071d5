#pragma once

#include "collect/block_watch.h"
#include "collect/item_outcome.h"
#include "model/item_record.h"

#include <optional>
#include <string>
#include <vector>

namespace fenwright::collect {

// The working value of one item while its stages run: the package row being filled, and beside it what the
// stages learn on the way (the block signs, the data that could not be fetched, why the item failed).
// The row is its base, so the stages that fill columns take it as a record; the documents stay here and are left
// behind when the row is taken out (outcomeOf).
struct ItemWork : model::ItemRecord {
    std::string pageText;         // the item page, GBK
    std::string dynamicText;      // the dynamic item data (may stay empty)
    std::string mobileDetailText; // the mobile detail document, GBK
    std::string propsText;        // the property work areas of the property stages
    std::string salePidVids;
    std::string brandValue;
    std::string categoryData; // the category's property data, GBK

    ItemSignals signals;
    std::vector<MissingDatum> missing;
    std::optional<ItemFailure> failure; // the first stage that failed the item

    // A datum the row goes without (once per kind).
    void noteMissing(std::string what, std::string cause);
    void noteFailure(std::string stage, std::string cause);
};

// The outcome of an item's work after its stages: blocked when a stage met a block; failed when a stage failed it
// or the title is empty (with the first failure noted, or the missing title); else a row, finished or short of
// what was missing.
ItemOutcome outcomeOf(ItemWork work);

} // namespace fenwright::collect
