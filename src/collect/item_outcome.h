#pragma once

#include "collect/block_watch.h"
#include "model/item_record.h"

#include <chrono>
#include <string>
#include <vector>

namespace fenwright::collect {

// A datum an item went without: its row is written, short of it.
struct MissingDatum {
    std::string what;  // the kind of data, GBK ("手机描述")
    std::string cause; // GBK, naming the failure and its host
};

// Why an item has no row.
struct ItemFailure {
    std::string stage; // the stage that failed it
    std::string cause; // GBK, as logged
};

enum class OutcomeKind {
    Finished,   // a row with every datum
    Incomplete, // a row, short of what `missing` names
    Failed,     // no row; the item stays in the list
    Blocked,    // the marketplace blocked the item: it is tried again after the block
};

// What collecting one item came to.
struct ItemOutcome {
    OutcomeKind kind = OutcomeKind::Failed;
    model::ItemRecord row; // Finished and Incomplete
    std::vector<MissingDatum> missing;
    ItemFailure failure;              // Failed
    BlockSign sign = BlockSign::None; // Blocked
    bool answered = false;            // the item page got an HTTP answer (the block watch asks)
    bool noItem = false;              // the item host answered a page without item (the block watch asks)
    // when the item page was asked for and answered (the block watch orders the items by them)
    std::chrono::steady_clock::time_point pageAsked{};
    std::chrono::steady_clock::time_point pageAnswered{};
    // Failed and Blocked: what the item had stored in the image folder (its ".tbi" files, its folder of description
    // pictures), which no package will refer to
    std::vector<std::string> leftovers;

    bool hasRow() const { return kind == OutcomeKind::Finished || kind == OutcomeKind::Incomplete; }
};

ItemOutcome failedOutcome(std::string stage, std::string cause);

} // namespace fenwright::collect
