/*
 * Keeps the process's running exchanges in one list behind one mutex. enter adds an exchange
 * unless a wind-down is under way, and leave removes it and signals m_changed. windDown aborts
 * every entry, then waits on that signal until the list is empty or the limit passes.
 */
#include "web/exchange_threads.h"

#include "web/exchange_state.h"

namespace fenwright::web {

ExchangeThreads& ExchangeThreads::instance() {
    // never destroyed: an exchange still running at exit must not meet a destroyed registry
    static ExchangeThreads* threads = new ExchangeThreads();
    return *threads;
}

bool ExchangeThreads::enter(const std::shared_ptr<ExchangeState>& exchange) {
    std::lock_guard lock(m_mutex);
    if (m_windingDown) {
        return false;
    }
    m_running.push_back(exchange);
    return true;
}

void ExchangeThreads::leave(const ExchangeState* exchange) {
    std::lock_guard lock(m_mutex);
    m_running.remove_if([exchange](const std::shared_ptr<ExchangeState>& entry) { return entry.get() == exchange; });
    m_changed.notify_all();
}

int ExchangeThreads::liveCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_running.size());
}

bool ExchangeThreads::windDown(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(m_mutex);
    m_windingDown = true;
    // abort(true) also wakes each waiting caller, but the wait below ends only once every entry
    // has called leave.
    for (const std::shared_ptr<ExchangeState>& exchange : m_running) {
        exchange->abort(true);
    }
    m_changed.wait_until(lock, deadline, [this] { return m_running.empty(); });
    // Cleared whether or not the wait ended in time, so later exchanges may enter again.
    m_windingDown = false;
    return m_running.empty();
}

} // namespace fenwright::web
