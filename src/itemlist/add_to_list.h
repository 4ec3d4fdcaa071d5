#pragma once

#include "itemlist/address_box.h"

namespace fenwright::itemlist {

struct IntakeContext;

// How one "添加到列表" ended.
enum class AddOutcome {
    Finished,      // the intake or crawl ran to its summary line
    Stopped,       // the analysis stopped with its log line
    RangeNotGiven, // more than 35 pages and no valid page range came back
    StoppedByUser, // "停止" ended it; the rows of the pages read stay
};

// "添加到列表": the single-item intake, the shop crawl or the list crawl, by the input's mode.
AddOutcome addToList(const IntakeInput& input, IntakeContext& context);

} // namespace fenwright::itemlist
