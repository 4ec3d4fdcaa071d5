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

// When an item's page was asked for and when its answer came, on a clock that counts up; 0 without page.
struct PageSpan {
    long long asked = 0;
    long long answered = 0;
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
    // `page`: a page asked for before a page without item was answered crossed it on the way, and says nothing of
    // it. `quickLimit`: quick failures in a row that count as a block.
    SuspectStep note(int item, PageSpan page, ItemEnd end, BlockSign sign, int quickLimit);
    // The held items when no item follows them: they fail.
    std::vector<int> releaseHeld();
    int heldCount() const;

private:
    SuspectStep onRead(PageSpan page);
    SuspectStep onNoItem(int item, PageSpan page, int quickLimit);
    SuspectStep quickFailure(int item, PageSpan page, int quickLimit);
    SuspectStep blockOf(int item, PageSpan page, BlockSign sign);

    bool m_lastRead = false;
    bool m_inBlock = false;        // a block was seen and no page asked for after it has been read
    long long m_blockAnswered = 0; // when the page that showed the block was answered
    std::vector<int> m_held;       // a page without item waiting for the next item's end
    long long m_heldAnswered = 0;
    bool m_heldInBlock = false;
    std::vector<int> m_quickRun; // quick failures in a row
    bool m_runAfterRead = false; // the run began right after a read
    std::set<int> m_retried;     // items already tried again after a block
};

} // namespace fenwright::collect
