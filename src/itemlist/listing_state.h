#pragma once

#include <string>

namespace fenwright::itemlist {

// What kind of listing a list-mode address names.
enum class ListType {
    None = 0,
    CategoryByScid = 1,
    CategoryByCatId = 2,
    SearchAddress = 3,
    Affiliate = 4,
};

// The state of one shop or list crawl, reset by every "添加到列表" and owned by that run alone.
struct ListingState {
    std::string shopHost;
    ListType listType = ListType::None;
    std::string listKey;
    int lastPage = 0;  // highest page to fetch
    int pagesDone = 0; // pages requested so far, counted from the start of the range
};

} // namespace fenwright::itemlist
