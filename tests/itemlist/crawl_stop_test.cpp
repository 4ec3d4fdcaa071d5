#include "app/operation_log.h"
#include "app/recording_log_sink.h"
#include "itemlist/intake_runner.h"
#include "itemlist/item_list.h"
#include "itemlist/page_source.h"
#include "marketsim/catalogue.h"
#include "marketsim/faults.h"
#include "support/sim_fixture.h"
#include "web/net_config.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>

// "停止" during a shop crawl against the simulator at a slow pace: the rows of the pages read stay, the log says
// how many pages were read, and a request that would never end on its own ends at once.
namespace fenwright::itemlist {
namespace {

using namespace std::chrono_literals;

marketsim::ServerOptions slowSimulator() {
    marketsim::ServerOptions options;
    options.latency = 150ms;
    return options;
}

class CrawlStop : public ::testing::Test {
protected:
    CrawlStop() {
        web::setNetConfig(web::NetConfig{sim.server().caFile().string(), sim.server().resolveEntries()});
        hosts.item = sim.roleUrl("item");
        log.addSink(&sink);
        for (const marketsim::Shop& shop : sim.server().catalogue().shops()) {
            const int pages = marketsim::Catalogue::listingPages(shop);
            if (pages >= 4 && pages <= 35) {
                shopIndex = shop.index;
                shopPages = pages;
                break;
            }
        }
    }
    ~CrawlStop() override {
        runner.wait();
        log.removeSink(&sink);
        web::setNetConfig({});
    }

    IntakeInput shopInput() {
        const std::string address = "https://shop" + std::to_string(shopIndex) +
                                    ".sim.test:" + std::to_string(sim.server().port()) + "/index.htm";
        return IntakeInput{CollectMode::Shop, address, address};
    }
    // Starts the crawl; `progress` runs on the crawl's thread after each page (0 read as it begins).
    void startCrawl(std::function<void(int read)> progress) {
        ASSERT_TRUE(runner.start(
            shopInput(), hosts, {},
            [this](AddOutcome finished) {
                std::lock_guard lock(mutex);
                outcome = finished;
                changed.notify_all();
            },
            [progress = std::move(progress)](int read, int) { progress(read); }));
    }
    // The crawl's end, or nullopt when it has not ended within a generous bound.
    std::optional<AddOutcome> waitForEnd() {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, 20s, [this] { return outcome.has_value(); });
        return outcome;
    }
    std::size_t pageRequests() {
        std::size_t count = 0;
        for (const marketsim::RecordedRequest& request : sim.server().requests()) {
            // the listing pages the crawl asks for, not the asynchronous results they refer to
            count += request.target.find("/search.htm?search=y&pageNum=") != std::string::npos ? 1 : 0;
        }
        return count;
    }
    std::size_t rowsOfPages(int first, int last) {
        std::size_t rows = 0;
        for (int page = first; page <= last; ++page) {
            rows += sim.server().catalogue().listingPage(shopIndex, page).size();
        }
        return rows;
    }
    bool logged(const std::string& line) const { return sink.joined().find(line) != std::string::npos; }

    testsupport::SimFixture sim{slowSimulator()};
    app::Hosts hosts;
    app::OperationLog log;
    app::RecordingLogSink sink;
    ItemList list;
    WebPageSource pages{&log};
    IntakeRunner runner{list, log, pages};
    int shopIndex = 0;
    int shopPages = 0;
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<AddOutcome> outcome;
};

TEST_F(CrawlStop, KeepsTheRowsOfThePagesReadAndSaysHowManyWereRead) {
    ASSERT_NE(shopIndex, 0);
    // the crawl reads a page while the next one is on its way: the stop cancels that one
    startCrawl([this](int read) {
        if (read == 2) {
            runner.stop();
        }
    });
    ASSERT_EQ(waitForEnd(), AddOutcome::StoppedByUser);

    // pages are read from the highest down
    EXPECT_EQ(list.rowCount(), rowsOfPages(shopPages - 1, shopPages));
    EXPECT_TRUE(logged("  已停止列出宝贝：读取了 2/" + std::to_string(shopPages) + " 页，列表中共有：  " +
                       std::to_string(list.rowCount()) + "  个宝贝"))
        << sink.joined();
    EXPECT_FALSE(logged("宝贝列表完成"));
    EXPECT_LE(pageRequests(), 3u);
}

TEST_F(CrawlStop, EndsARequestThatWouldNeverBeAnswered) {
    ASSERT_NE(shopIndex, 0);
    // the analysis is answered; every listing page after it is not
    startCrawl([this](int read) {
        if (read == 0) {
            sim.server().setFault("shop", marketsim::FaultKind::NeverAnswers);
        }
    });
    // the simulator's record shows the page's request has arrived
    while (pageRequests() == 0) {
        std::this_thread::yield();
    }
    runner.stop();
    ASSERT_EQ(waitForEnd(), AddOutcome::StoppedByUser);

    EXPECT_EQ(list.rowCount(), 0u);
    EXPECT_TRUE(logged("  已停止列出宝贝：读取了 0/" + std::to_string(shopPages) + " 页")) << sink.joined();
    // a cancelled request is the user's choice, not a page that could not be fetched
    EXPECT_FALSE(logged("网页未能取到"));
    sim.server().clearFaults();
}

TEST_F(CrawlStop, DoesNothingWhenNoCrawlRuns) {
    runner.stop();
    startCrawl([](int) {});
    ASSERT_EQ(waitForEnd(), AddOutcome::Finished);
    EXPECT_EQ(list.rowCount(), rowsOfPages(1, shopPages));
}

} // namespace
} // namespace fenwright::itemlist
