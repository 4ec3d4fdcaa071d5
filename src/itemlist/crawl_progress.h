#pragma once

#include <functional>

namespace fenwright::itemlist {

// Where a crawl stands: pages fetched of its range (0 of N as it begins). Called on the crawl's thread.
using CrawlProgress = std::function<void(int pagesDone, int pagesTotal)>;

} // namespace fenwright::itemlist
