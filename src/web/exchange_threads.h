#pragma once

#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>

// The exchanges running in the process, each on its caller's thread: each counts until it has cleaned up, so a
// program can abort every one of them and let them wind down before it exits.
namespace fenwright::web {

struct ExchangeState;

class ExchangeThreads {
public:
    static ExchangeThreads& instance();

    ExchangeThreads(const ExchangeThreads&) = delete;
    ExchangeThreads& operator=(const ExchangeThreads&) = delete;

    // The exchange starts on the calling thread; false when a wind-down is under way (it must not start).
    bool enter(const std::shared_ptr<ExchangeState>& exchange);
    // The exchange has cleaned up.
    void leave(const ExchangeState* exchange);
    // Exchanges that have not yet cleaned up.
    int liveCount() const;
    // Aborts every exchange still running, then waits at most limit until each has cleaned up; true when none
    // is left. Exchanges started meanwhile fail at once.
    bool windDown(std::chrono::milliseconds limit);

private:
    using Entries = std::list<std::shared_ptr<ExchangeState>>;

    ExchangeThreads() = default;
    ~ExchangeThreads() = default;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Entries m_running;
    bool m_windingDown = false;
};

} // namespace fenwright::web
