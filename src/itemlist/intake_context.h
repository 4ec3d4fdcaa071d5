#pragma once

#include "app/hosts.h"
#include "itemlist/crawl_progress.h"
#include "itemlist/page_range.h"

#include <functional>

namespace fenwright::app {
class OperationLog;
}

namespace fenwright::itemlist {

class ItemList;
class PageSource;

// What an intake or crawl works with. The references outlive the run.
struct IntakeContext {
    ItemList& list;
    app::OperationLog& log;
    PageSource& pages;
    app::Hosts hosts;
    PageRangeAsk askPageRange;
    CrawlProgress crawlProgress; // may be empty
    // "停止" was asked for: a crawl ends before its next page (may be empty: never).
    std::function<bool()> stopRequested;
};

} // namespace fenwright::itemlist
