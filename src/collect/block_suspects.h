#pragma once

#include "collect/block_watch.h"

#include <set>
#include <vector>

// Blocks whose page the job does not know: the item host answers pages that hold no item. One such page alone is
// a deleted item; two in a row, or one followed by another quick failure, are a block.
namespace fenwright::collect {

// How an item ended, as far as the block watch cares.
enum class ItemEnd {
    Read,         // the item has its row
    NoItem,       // the item host answered quickly with a page that holds no item
    QuickFailure, // failed on a quick answer for another reason
    SlowFailure,  // failed on a time-out, a server that is down or a slow answer
    Signed,       // met a known sign of a block
};

// What the end of one item means.
struct SuspectStep {
    BlockSign block = BlockSign::None; // the items seen look like a block of this kind
    std::vector<int> retry;            // tried again after the block (this item too when it is one of them)
    std::vector<int> failed;           // held items that turned out to be single missing items: they fail now
    bool held = false;                 // this item's failure waits for the next item's end
};

// Follows the ends of the items as they come and says when they look like a block. Not locked: its owner calls it
// under its own lock.
class SuspectTracker {
public:
    // `order`: when the item was claimed (claims count up), so that an item begun before a page without item
    // says nothing of it. `quickLimit`: quick failures in a row that count as a block.
    SuspectStep note(int item, int order, ItemEnd end, BlockSign sign, int quickLimit);
    // The held items when no item follows them: they fail.
    std::vector<int> releaseHeld();
    int heldCount() const;

private:
    SuspectStep onRead(int order);
    SuspectStep onNoItem(int item, int order, int quickLimit);
    SuspectStep quickFailure(int item, int order, int quickLimit);
    SuspectStep blockOf(int item, int order, BlockSign sign);

    bool m_lastRead = false;
    bool m_inBlock = false;  // a block was seen and no item begun after it has been read
    int m_blockOrder = 0;    // the claim of the item that showed the block
    std::vector<int> m_held; // a page without item waiting for the next item's end
    int m_heldOrder = 0;
    bool m_heldInBlock = false;
    std::vector<int> m_quickRun; // quick failures in a row
    bool m_runAfterRead = false; // the run began right after a read
    std::set<int> m_retried;     // items already tried again after a block
};

} // namespace fenwright::collect
