#include "itemlist/intake_runner.h"

#include "itemlist/intake_context.h"

namespace fenwright::itemlist {

IntakeRunner::IntakeRunner(ItemList& list, app::OperationLog& log, PageSource& pages)
    : m_list(list), m_log(log), m_pages(pages) {}

IntakeRunner::~IntakeRunner() {
    wait();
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
    // The previous intake has already said it is done; only its thread's last steps remain.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_running = true;
    m_thread = std::thread(&IntakeRunner::run, this, std::move(input), std::move(hosts), std::move(askPageRange),
                           std::move(finished), std::move(progress));
    return true;
}

void IntakeRunner::run(IntakeInput input, app::Hosts hosts, PageRangeAsk askPageRange, Finished finished,
                       CrawlProgress progress) {
    IntakeContext context{m_list, m_log, m_pages, std::move(hosts), std::move(askPageRange), std::move(progress)};
    const AddOutcome outcome = addToList(input, context);
    if (finished) {
        finished(outcome);
    }
    std::lock_guard lock(m_mutex);
    m_running = false;
    m_idle.notify_all();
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
