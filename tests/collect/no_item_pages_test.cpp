/*
 * Tests SuspectTracker, which turns each item's ending into a step: holding a no-item page,
 * failing items, declaring a block with its sign, and naming items to retry. Each case feeds a
 * fresh tracker a sequence of events through note, renders every returned step with stepText,
 * joins them with " / ", and compares the result with the expected trace. An event's page span,
 * from when its page was asked for to when it was answered, decides whether it can speak about an
 * earlier page. The second test covers a held page that no later item resolves.
 */
#include "collect/no_item_pages.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fenwright::collect {
namespace {

// An event with asked left at 0 gets a synthesized span, so sequential cases need no times.
struct Event {
    int item;
    ItemEnd end;
    long long asked = 0;    // when the item's page was asked for and answered; 0: one after another, in the order
    long long answered = 0; // of the events
};

// Each number is preceded by a space, e.g. {2, 3} gives " 2 3".
std::string numbers(const std::vector<int>& items) {
    std::string text;
    for (const int item : items) {
        text += " " + std::to_string(item);
    }
    return text;
}

// Any sign without a case here prints as "other".
std::string signName(BlockSign sign) {
    switch (sign) {
    case BlockSign::NoItem:
        return "no-item";
    case BlockSign::FastFailures:
        return "fast";
    case BlockSign::Verification:
        return "verification";
    default:
        return "other";
    }
}

// One step as a short text: "held", "fail 2", "block no-item retry 2 3", or "-" when nothing happens.
std::string stepText(const SuspectStep& step) {
    // Parts appear in the order held, fail, block, retry. A block with NoItem and retry {2, 3}
    // gives "block no-item retry 2 3".
    std::string text;
    if (step.held) {
        text += "held";
    }
    if (!step.failed.empty()) {
        text += "fail" + numbers(step.failed);
    }
    if (step.block != BlockSign::None) {
        text += "block " + signName(step.block);
    }
    if (!step.retry.empty()) {
        text += (text.empty() ? "retry" : " retry") + numbers(step.retry);
    }
    return text.empty() ? "-" : text;
}

// The ends of items in the order they come, and what the tracker makes of each.
TEST(SuspectTracker, TellsDeletedItemsFromBlocksOfAnUnknownPage) {
    // Short aliases keep the case tables readable.
    const ItemEnd read = ItemEnd::Read;
    const ItemEnd noItem = ItemEnd::NoItem;
    const ItemEnd quick = ItemEnd::QuickFailure;
    const ItemEnd slow = ItemEnd::SlowFailure;
    const struct {
        const char* name;
        std::vector<Event> events;
        const char* expected;
    } cases[] = {
        {"a page without item between reads is a deleted item",
         {{1, read}, {2, noItem}, {3, read}},
         "- / held / fail 2"},
        {"two pages without item after a read are a block",
         {{1, read}, {2, noItem}, {3, noItem}},
         "- / held / block no-item retry 2 3"},
        {"a page without item then another quick failure is a block",
         {{1, read}, {2, noItem}, {3, quick}},
         "- / held / block no-item retry 2 3"},
        {"a quick failure right after a read, then a page without item, is a block",
         {{1, read}, {2, quick}, {3, noItem}},
         "- / - / block no-item retry 2 3"},
        {"a slow failure after it is no block: the page fails alone",
         {{1, read}, {2, noItem}, {3, slow}},
         "- / held / fail 2"},
        {"a quick failure alone (a 404) between reads is no suspect", {{1, read}, {2, quick}, {3, read}}, "- / - / -"},
        {"with nothing read before, pages without item are quick failures in a row",
         {{1, noItem}, {2, noItem}, {3, noItem}},
         "- / - / block fast retry 1 2 3"},
        {"a known sign takes the held page with it",
         {{1, read}, {2, noItem}, {3, ItemEnd::Signed}},
         "- / held / block verification retry 2 3"},
        {"in a block that lasts, two more pages without item are the block again",
         {{1, read}, {2, noItem}, {3, noItem}, {4, noItem}, {5, noItem}},
         "- / held / block no-item retry 2 3 / held / block no-item retry 4 5"},
        {"a page held in a block goes once more when access is back",
         {{1, read}, {2, noItem}, {3, noItem}, {4, noItem}, {5, read}},
         "- / held / block no-item retry 2 3 / held / retry 4"},
        {"items of a block that still hold no item once access is back are deleted items",
         {{1, read}, {2, noItem}, {3, noItem}, {4, read}, {2, noItem}, {3, noItem}, {5, read}},
         "- / held / block no-item retry 2 3 / - / - / - / -"},
        {"items of a block that still hold no item while it lasts are the block again",
         {{1, read}, {2, noItem}, {3, noItem}, {2, noItem}, {3, noItem}},
         "- / held / block no-item retry 2 3 / held / block no-item retry 2 3"},
        {"a page asked for before the page without item was answered says nothing of it",
         {{1, read, 10, 15}, {3, noItem, 30, 40}, {2, read, 35, 45}, {4, noItem, 50, 55}},
         "- / held / - / block no-item retry 3 4"},
        {"a page asked for before the block's page was answered does not end it",
         {{1, read, 10, 15}, {3, noItem, 30, 35}, {4, noItem, 40, 45}, {2, read, 42, 50}, {5, noItem, 60, 65}},
         "- / held / block no-item retry 3 4 / - / held"},
    };
    // A new tracker per case, so no held page or block carries over between cases.
    for (const auto& c : cases) {
        SuspectTracker tracker;
        std::string trace;
        int position = 0;
        for (const Event& event : c.events) {
            // Only Signed events carry a sign (Verification); every other ending passes None.
            const BlockSign sign = event.end == ItemEnd::Signed ? BlockSign::Verification : BlockSign::None;
            ++position;
            // Synthesized spans run from 10·position to 10·position+5; the third event gets {30,
            // 35}. Each page is answered before the next is asked.
            const PageSpan page = event.asked != 0 ? PageSpan{event.asked, event.answered}
                                                   : PageSpan{10LL * position, 10LL * position + 5};
            trace += (trace.empty() ? "" : " / ") + stepText(tracker.note(event.item, page, event.end, sign, 3));
        }
        EXPECT_EQ(trace, c.expected) << c.name;
    }
}

// A page without item that no item follows fails when the run ends; until then it counts as held.
TEST(SuspectTracker, AHeldPageFailsWhenNoItemFollows) {
    // Times are given directly here; the last argument is 5 instead of the 3 used above.
    SuspectTracker tracker;
    tracker.note(1, {10, 15}, ItemEnd::Read, BlockSign::None, 5);
    EXPECT_TRUE(tracker.note(2, {20, 25}, ItemEnd::NoItem, BlockSign::None, 5).held);
    EXPECT_EQ(tracker.heldCount(), 1);
    // releaseHeld hands back the held item ids and leaves none held.
    EXPECT_EQ(tracker.releaseHeld(), std::vector<int>{2});
    EXPECT_EQ(tracker.heldCount(), 0);
}

} // namespace
} // namespace fenwright::collect
