#pragma once

#include "itemlist/listing_state.h"

#include <functional>
#include <optional>
#include <string>

namespace fenwright::itemlist {

inline constexpr int kPagesWithoutAsking = 35;

struct PageRange {
    int start = 0;
    int end = 0;
};

// What the page-range window shows; `message` is empty at first and holds the last refusal afterwards.
struct PageRangeQuestion {
    std::string caption;
    std::string text;
    int lastPage = 0;
    std::string message;
};

// Asks the user for a range; std::nullopt gives up (the crawl is then not started).
using PageRangeAsk = std::function<std::optional<PageRange>(const PageRangeQuestion&)>;

// Empty when the range may be crawled, else the message the window shows.
std::string pageRangeError(int lastPage, PageRange range);

// `askPageRange`: when more than 35 pages are listed, asks until a valid range comes back and narrows the
// state to it. False when the asker gave up.
bool askPageRange(ListingState& state, const PageRangeAsk& ask);

} // namespace fenwright::itemlist
