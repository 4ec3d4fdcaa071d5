/*
 * Checks the message pageRangeError gives for a requested range against a page count. It also
 * checks the loop in askPageRange that keeps asking until a range passes, and then narrows the
 * listing state to that range.
 */
#include "itemlist/page_range.h"

#include <gtest/gtest.h>
#include <vector>

namespace fenwright::itemlist {
namespace {

const std::string kWrongPages = "起始页或结束页输入有误！请修改！";
const std::string kTooWide = "超始页大于结束页或间隔大于35页！请修改！";

struct RangeCase {
    const char* name;
    int lastPage;
    PageRange range;
    std::string expected;
};

// With 50 pages, {10,45} spans 36 pages and passes, while {10,46} is too wide. The start must be
// at least 1 and below 50, so {50,50} fails but {49,49} passes. An end before the start gets the
// too-wide message. With 1000 pages, an end of 2935 still passes.
TEST(PageRange, ValidationMessages) {
    const RangeCase cases[] = {
        {"35 apart is accepted", 50, {10, 45}, ""},
        {"36 apart is refused", 50, {10, 46}, kTooWide},
        {"start equal to the page count", 50, {50, 50}, kWrongPages},
        {"end beyond the page count", 50, {40, 51}, kWrongPages},
        {"start zero", 50, {0, 10}, kWrongPages},
        {"negative end", 50, {1, -1}, kWrongPages},
        {"end before start", 50, {20, 10}, kTooWide},
        {"one page", 50, {49, 49}, ""},
        {"a thousand pages allow up to 3000", 1000, {2900, 2935}, ""},
        {"beyond 3000", 1200, {2990, 3001}, kWrongPages},
        {"affiliate start 100", 100, {100, 100}, kWrongPages},
    };
    for (const RangeCase& c : cases) {
        EXPECT_EQ(pageRangeError(c.lastPage, c.range), c.expected) << c.name;
    }
}

// Each refusal is shown in the next question, and the first question has an empty message.
// Accepting {10,45} sets lastPage to 45 and pagesDone to 9, the pages before the start.
TEST(PageRange, AsksUntilAValidRangeAndNarrowsTheCrawl) {
    ListingState state;
    state.lastPage = 50;
    std::vector<std::string> messages;
    std::vector<PageRange> answers{{10, 46}, {50, 50}, {10, 45}};
    std::size_t next = 0;
    const bool accepted = askPageRange(state, [&](const PageRangeQuestion& question) {
        EXPECT_EQ(question.caption, "待列出宝贝数量太多！");
        EXPECT_EQ(question.lastPage, 50);
        messages.push_back(question.message);
        return std::optional<PageRange>(answers[next++]);
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(messages, (std::vector<std::string>{"", kTooWide, kWrongPages}));
    EXPECT_EQ(state.lastPage, 45);
    EXPECT_EQ(state.pagesDone, 9);
}

// At 35 pages no question is asked. At 36 a question is asked, and an empty answer returns false
// and leaves lastPage at 36.
TEST(PageRange, NoQuestionUpTo35PagesAndGivingUpStopsTheCrawl) {
    ListingState small;
    small.lastPage = 35;
    bool asked = false;
    EXPECT_TRUE(askPageRange(small, [&](const PageRangeQuestion&) {
        asked = true;
        return std::optional<PageRange>();
    }));
    EXPECT_FALSE(asked);

    ListingState large;
    large.lastPage = 36;
    EXPECT_FALSE(askPageRange(large, [](const PageRangeQuestion&) { return std::optional<PageRange>(); }));
    EXPECT_EQ(large.lastPage, 36);
}

} // namespace
} // namespace fenwright::itemlist
