#pragma once

#include "app/hosts.h"
#include "itemlist/add_to_list.h"
#include "itemlist/crawl_progress.h"
#include "itemlist/page_range.h"
#include "web/cancel_token.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace fenwright::app {
class OperationLog;
}

namespace fenwright::itemlist {

class ItemList;
class PageSource;

// Runs "添加到列表" off the window's thread, one at a time: rows appear in the list as they are found
// and a second start while one runs is refused. One thread serves every intake, so the connections a crawl
// opened (each thread keeps its own) are still there for the next one.
class IntakeRunner {
public:
    using Finished = std::function<void(AddOutcome)>;

    IntakeRunner(ItemList& list, app::OperationLog& log, PageSource& pages);
    // Waits for a running intake, then ends the thread.
    ~IntakeRunner();
    IntakeRunner(const IntakeRunner&) = delete;
    IntakeRunner& operator=(const IntakeRunner&) = delete;

    // Starts the intake; false, and nothing started, while another one runs. `askPageRange`, `finished` and
    // `progress` are called on the intake's thread; `finished` runs last, while running() is still true.
    bool start(IntakeInput input, app::Hosts hosts, PageRangeAsk askPageRange, Finished finished = {},
               CrawlProgress progress = {});
    bool running() const;
    // "停止": the running intake's request in flight ends at once and a crawl stops before its next page; the rows
    // already read stay. Nothing happens when no intake runs.
    void stop();
    // Blocks until no intake runs.
    void wait();

private:
    struct Task {
        IntakeInput input;
        app::Hosts hosts;
        PageRangeAsk askPageRange;
        Finished finished;
        CrawlProgress progress;
        web::CancelToken cancel;
    };
    void serve();
    void run(Task task);

    ItemList& m_list;
    app::OperationLog& m_log;
    PageSource& m_pages;
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    std::condition_variable m_work;
    std::optional<Task> m_task;
    web::CancelToken m_cancel; // the running intake's
    bool m_running = false;
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace fenwright::itemlist
