#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

// The threads of the process's exchanges: each counts until its exchange has cleaned up (OpenSSL's per-thread
// state included), so a program can let every one of them wind down before it exits.
namespace fenwright::web {

struct ExchangeState;

class ExchangeThreads {
public:
    static ExchangeThreads& instance();

    ExchangeThreads(const ExchangeThreads&) = delete;
    ExchangeThreads& operator=(const ExchangeThreads&) = delete;

    // Runs body on a thread of its own for the exchange; false when no thread could be made or a wind-down is
    // under way.
    bool launch(const std::shared_ptr<ExchangeState>& exchange, std::function<void()> body);
    // Threads whose exchange has not yet cleaned up.
    int liveCount() const;
    // Aborts every exchange still running, then waits at most limit until each has cleaned up; true when none
    // is left. Exchanges started meanwhile fail at once.
    bool windDown(std::chrono::milliseconds limit);

private:
    using Entries = std::list<std::shared_ptr<ExchangeState>>;

    ExchangeThreads() = default;
    ~ExchangeThreads() = default;
    void end(Entries::iterator entry);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Entries m_running;
    bool m_windingDown = false;
};

} // namespace fenwright::web
