#include "web/exchange_threads.h"

#include "web/exchange_state.h"

#include <system_error>

namespace fenwright::web {

ExchangeThreads& ExchangeThreads::instance() {
    // never destroyed: a thread still running at exit must not meet a destroyed registry
    static ExchangeThreads* threads = new ExchangeThreads();
    return *threads;
}

bool ExchangeThreads::launch(const std::shared_ptr<ExchangeState>& exchange, std::function<void()> body) {
    std::lock_guard lock(m_mutex);
    if (m_windingDown) {
        return false;
    }
    joinEnded();
    const auto entry = m_entries.insert(m_entries.end(), Entry{exchange, {}, false});
    try {
        // the thread marks its end under the lock, so it cannot end before its handle is stored
        entry->thread = std::thread([this, entry, body = std::move(body)] {
            body();
            std::lock_guard ending(m_mutex);
            entry->ended = true;
            --m_live;
            m_changed.notify_all();
        });
    } catch (const std::system_error&) {
        m_entries.erase(entry);
        return false;
    }
    ++m_live;
    return true;
}

int ExchangeThreads::liveCount() const {
    std::lock_guard lock(m_mutex);
    return m_live;
}

bool ExchangeThreads::windDown(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(m_mutex);
    m_windingDown = true;
    for (const Entry& entry : m_entries) {
        if (!entry.ended) {
            entry.exchange->abort(true);
        }
    }
    m_changed.wait_until(lock, deadline, [this] { return m_live == 0; });
    // an ended thread may still be releasing its thread-local state (OpenSSL's among it): joined, it has finished
    joinEnded();
    m_windingDown = false;
    return m_live == 0;
}

void ExchangeThreads::joinEnded() {
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        if (entry->ended) {
            entry->thread.join();
            entry = m_entries.erase(entry);
        } else {
            ++entry;
        }
    }
}

} // namespace fenwright::web
