#pragma once

#include "collect/block_watch.h"
#include "collect/no_item_pages.h"

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace fenwright::collect {

// The bookkeeping of one run of a job: which item comes next, which items failed in a block and come again, the
// counts, the items that have a row, and whether the run is sealed. Its one lock is held for a few instructions:
// nothing is fetched, logged, written or called back while it is held, so a worker waiting for the network never
// holds up the other worker, a stop or the window.
class ItemQueue {
public:
    // Items 1..total; those marked in `collectedBefore` (by item number - 1) already have their row.
    ItemQueue(int total, std::vector<bool> collectedBefore);

    struct Claim {
        int itemNumber = 0;
        int blockEpoch = 0; // pauses for a block before the item began: only an item begun after the last one ends it
    };
    // The next item to collect: one failed in a block first, then the next new one; none once sealed or done.
    // While a block lasts, new items come first: they tell whether access is back, and the items of the block
    // are tried once it is.
    std::optional<Claim> claim();

    // The item's row exists (false: the run was sealed first, and the row does not count).
    bool recordRow(int itemNumber);

    // Seals the run: no row counts any more. True for the call that sealed it.
    bool seal();
    bool isSealed() const;
    // A worker leaves its loop; true for the last one when the run was not sealed yet (it then seals it and
    // completes the run).
    bool workerLeft();

    struct Counts {
        int total = 0;
        int succeeded = 0; // items with a row, those of an earlier run included
        int failed = 0;    // items that failed for good, and those waiting to be told from a block
    };
    Counts counts() const;
    // The item numbers that have a row, ascending.
    std::vector<int> itemsWithRows() const;
    bool hasRow(int itemNumber) const;

    // What the end of an item means for the block watch, and for the item: failed for good (counted here),
    // held until the next item tells a deleted item from a block, or to be tried again.
    struct BlockStep {
        BlockSign handle = BlockSign::None; // this worker pauses the job and handles the block
        bool recovered = false;             // an item succeeded after a block: access is back to normal
        bool failed = false;                // the item failed for good
        std::vector<int> failedBefore;      // held items that failed for good with this one's end
    };
    BlockStep noteOutcome(const Claim& claim, PageSpan page, ItemEnd end, BlockSign sign, int blockFailures);
    // The held items once the last worker has left: they failed for good.
    std::vector<int> releaseHeld();
    // The handling worker begins a pause: whether it is the block's first, and the waits done so far.
    struct BlockPause {
        bool first = false;
        int waitsSoFar = 0;
    };
    BlockPause beginBlockPause();
    void countBlockWait();
    void endBlockHandling();

private:
    mutable std::mutex m_mutex;
    int m_total = 0;
    int m_started = 0;
    int m_succeeded = 0;
    int m_workersLeft = 0;
    bool m_sealed = false;
    std::vector<bool> m_hasRow;    // by item number - 1
    std::vector<bool> m_hasFailed; // by item number - 1; cleared when the item is tried again
    struct BlockState {
        SuspectTracker suspects;
        std::deque<int> retries; // items failed in a block, claimed before new ones
        bool active = false;     // a block was noticed and no item has succeeded since
        bool handling = false;   // a worker is asking the front end or waiting
        int waits = 0;           // waits in this block
        int epoch = 0;           // pauses so far
    } m_block;
};

} // namespace fenwright::collect
