/*
 * Checks that IntakeRunner runs one intake at a time on a worker thread. A page source that blocks
 * every request until opened lets the test stall the first intake and see a second start refused.
 * It then lets the first intake finish and starts again. It also checks that one thread, other
 * than the test's own, served both intakes.
 */
#include "app/operation_log.h"
#include "itemlist/intake_runner.h"
#include "itemlist/item_list.h"
#include "itemlist/page_source.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>

namespace fenwright::itemlist {
namespace {

// Holds every request until the test opens the gate, so an intake can be caught while it runs.
class GatedPageSource : public PageSource {
public:
    std::string fetchPage(const std::string& address) override {
        std::unique_lock lock(m_mutex);
        threads.insert(std::this_thread::get_id());
        ++m_waiting;
        m_changed.notify_all();
        // Counts the request before waiting, so waitForRequest() returns as soon as a worker is
        // held here until open().
        m_changed.wait(lock, [this] { return m_open; });
        return "<meta charset=GBK><title>T</title>itemId:\"" + address.substr(address.size() - 1) + "\",";
    }
    std::string fetchPageCom(const std::string&) override { return {}; }
    void waitForRequest() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_waiting > 0; });
    }
    void open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

    std::set<std::thread::id> threads; // the threads that asked for a page

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_waiting = 0;
    bool m_open = false;
};

IntakeInput singleInput(const std::string& lines) {
    return IntakeInput{CollectMode::Single, lines, lines};
}

TEST(ConcurrentIntakeRunner, ASecondAddIsRefusedWhileOneRunsAndAcceptedAfterwards) {
    ItemList list;
    app::OperationLog log;
    GatedPageSource pages;
    IntakeRunner runner(list, log, pages);
    std::optional<AddOutcome> outcome;

    ASSERT_TRUE(runner.start(singleInput("http://i/1\r\nhttp://i/2"), app::Hosts{}, {},
                             [&outcome](AddOutcome finished) { outcome = finished; }));
    pages.waitForRequest();
    EXPECT_TRUE(runner.running());
    // Refused because the first intake is still held inside fetchPage.
    EXPECT_FALSE(runner.start(singleInput("http://i/3"), app::Hosts{}, {}));

    pages.open();
    runner.wait();
    EXPECT_FALSE(runner.running());
    EXPECT_EQ(outcome, AddOutcome::Finished);
    EXPECT_EQ(list.rowCount(), 2u);

    EXPECT_TRUE(runner.start(singleInput("http://i/3"), app::Hosts{}, {}));
    runner.wait();
    EXPECT_EQ(list.cell(2, kColumnId), "3");
    // one thread served both: the connections the first opened are still there for the second
    EXPECT_EQ(pages.threads.size(), 1u);
    // The test thread never fetched: every request came from the runner's own thread.
    EXPECT_EQ(pages.threads.count(std::this_thread::get_id()), 0u);
}

} // namespace
} // namespace fenwright::itemlist
