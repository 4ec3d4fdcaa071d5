#pragma once

#include "app/operation_log.h"
#include "app/recording_log_sink.h"
#include "fake_page_source.h"
#include "itemlist/intake_context.h"
#include "itemlist/item_list.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fenwright::itemlist::testing {

// A list, a recorded log and scripted pages for one intake or crawl.
class IntakeFixture : public ::testing::Test {
protected:
    IntakeFixture();
    ~IntakeFixture() override;

    IntakeContext context();
    // The log's messages without their time stamps and line ends.
    std::vector<std::string> messages() const;
    std::vector<std::string> idsInList() const;

    ItemList list;
    app::OperationLog log;
    app::RecordingLogSink sink;
    FakePageSource pages;
    app::Hosts hosts;
    PageRangeAsk askRange;
    CrawlProgress crawlProgress;
};

// A listing page in the item-name form holding one item per id.
std::string shopPage(const std::string& pager, const std::vector<int>& ids);

} // namespace fenwright::itemlist::testing
