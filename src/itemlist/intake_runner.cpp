/*
 * Runs add-to-list intakes on one long-lived worker thread. start places a Task in m_task under
 * m_mutex and wakes the worker through m_work. The worker runs the task unlocked, then clears
 * m_running and signals m_idle. Each task gets a fresh cancel token: stop cancels it, and run
 * installs it as the thread's cancel scope and exposes it as stopRequested.
 */
#include "itemlist/intake_runner.h"

#include "itemlist/intake_context.h"
#include "web/cancel_scope.h"

namespace fenwright::itemlist {

IntakeRunner::IntakeRunner(ItemList& list, app::OperationLog& log, PageSource& pages)
    : m_list(list), m_log(log), m_pages(pages) {}

IntakeRunner::~IntakeRunner() {
    // Waiting first lets a running intake finish before m_quit tells the worker to leave its loop.
    wait();
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_work.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool IntakeRunner::start(IntakeInput input, app::Hosts hosts, PageRangeAsk askPageRange, Finished finished,
                         CrawlProgress progress) {
    std::lock_guard lock(m_mutex);
    if (m_running) {
        return false;
    }
    m_running = true;
    // Each intake gets a new token, so a stop of the previous intake does not carry over.
    m_cancel = web::CancelToken();
    m_task = Task{std::move(input),    std::move(hosts),    std::move(askPageRange),
                  std::move(finished), std::move(progress), m_cancel};
    // The worker thread is created on the first start and reused after that.
    if (!m_thread.joinable()) {
        m_thread = std::thread(&IntakeRunner::serve, this);
    }
    m_work.notify_one();
    return true;
}

void IntakeRunner::serve() {
    std::unique_lock lock(m_mutex);
    while (true) {
        // When a task is pending, it is served before quit is honoured.
        m_work.wait(lock, [this] { return m_task.has_value() || m_quit; });
        if (!m_task) {
            return;
        }
        Task task = std::move(*m_task);
        m_task.reset();
        lock.unlock();
        run(std::move(task));
        lock.lock();
        // Cleared only after run returns, so finished still sees running() as true.
        m_running = false;
        m_idle.notify_all();
    }
}

void IntakeRunner::run(Task task) {
    const web::CancelScope scope(task.cancel);
    IntakeContext context{m_list,
                          m_log,
                          m_pages,
                          std::move(task.hosts),
                          std::move(task.askPageRange),
                          std::move(task.progress),
                          [cancel = task.cancel] { return cancel.isCancelled(); }};
    const AddOutcome outcome = addToList(task.input, context);
    if (task.finished) {
        task.finished(outcome);
    }
}

void IntakeRunner::stop() {
    web::CancelToken running;
    {
        std::lock_guard lock(m_mutex);
        if (!m_running) {
            return;
        }
        running = m_cancel;
    }
    // The token is cancelled after the lock is released.
    running.cancel();
}

bool IntakeRunner::running() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

void IntakeRunner::wait() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_running; });
}

} // namespace fenwright::itemlist
