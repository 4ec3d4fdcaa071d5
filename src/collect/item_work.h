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
struct ItemWork : model::ItemRecord {
    ItemSignals signals;
    std::vector<MissingDatum> missing;
    std::optional<ItemFailure> failure; // the first stage that failed the item

    // A datum the row goes without (once per kind).
    void noteMissing(std::string what, std::string cause);
    void noteFailure(std::string stage, std::string cause);
};

// The outcome of an item's work after its stages: blocked when a stage met a block; a row when the title is not
// empty, finished or short of what was missing; else failed, with the first failure noted (or the missing title).
ItemOutcome outcomeOf(ItemWork work);

} // namespace fenwright::collect
