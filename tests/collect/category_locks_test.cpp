#include "collect/category_data.h"
#include "support/temp_dir.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fenwright::collect {
namespace {

// A category document long enough to be served from the cache.
std::string cachedDocument(const std::string& cid) {
    return "{\"cid\":\"" + cid + "\",\"props\":\"" + std::string(kMinCategoryTextBytes, 'p') + "\"}";
}

// Answers held until released, recording what happened in order, so a test sees whether one worker waited on
// another's request.
class HeldFetches {
public:
    web::FetchResult fetch(const std::string& address) {
        std::unique_lock lock(m_mutex);
        m_events.push_back("asked " + address);
        m_changed.notify_all();
        // the guard only ends a test whose worker is stuck; a sound run releases at once
        m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_released; });
        m_events.push_back("answered " + address);
        web::FetchResult result;
        result.status = 200;
        result.body = cachedDocument("1");
        return result;
    }
    void waitUntilAsked() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_events.empty(); });
    }
    void note(const std::string& event) {
        std::lock_guard lock(m_mutex);
        m_events.push_back(event);
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    std::vector<std::string> events() const {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
    bool m_released = false;
};

// A worker whose category is cached goes on while the other worker's category request hangs.
TEST(ConcurrentCategoryLocks, ACachedCategoryNeverWaitsForAnotherCategorysRequest) {
    testsupport::TempDir folder("category-locks");
    folder.writeFile("222.txt", cachedDocument("222"));
    app::Hosts hosts;
    hosts.apiTools = "http://apitools.sim.test";
    HeldFetches fetches;
    const CategoryDataSource source(hosts, folder.path(),
                                    [&fetches](const std::string& address) { return fetches.fetch(address); });

    std::thread first([&] { source.obtain("111", "1", false); });
    fetches.waitUntilAsked();
    const std::string cached = source.obtain("222", "2", false);
    fetches.note("cached category read");
    fetches.release();
    first.join();

    EXPECT_EQ(cached, cachedDocument("222"));
    const std::vector<std::string> events = fetches.events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0].rfind("asked ", 0), 0u);
    EXPECT_EQ(events[1], "cached category read") << "the cached category waited for the other request";
}

} // namespace
} // namespace fenwright::collect
