#include "web/exchange_threads.h"

#include "web/exchange_state.h"

#include <openssl/crypto.h>
#include <system_error>
#include <thread>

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
    const auto entry = m_running.insert(m_running.end(), exchange);
    try {
        std::thread([this, entry, body = std::move(body)]() mutable {
            body();
            body = nullptr;
            // released here rather than at thread exit, so nothing of it is left once the thread counts as ended
            OPENSSL_thread_stop();
            end(entry);
        }).detach();
    } catch (const std::system_error&) {
        m_running.erase(entry);
        return false;
    }
    return true;
}

void ExchangeThreads::end(Entries::iterator entry) {
    std::lock_guard lock(m_mutex);
    m_running.erase(entry);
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
    for (const std::shared_ptr<ExchangeState>& exchange : m_running) {
        exchange->abort(true);
    }
    m_changed.wait_until(lock, deadline, [this] { return m_running.empty(); });
    m_windingDown = false;
    return m_running.empty();
}

} // namespace fenwright::web
