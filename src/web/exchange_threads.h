#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

// The threads of the process's exchanges: each is counted until its exchange has cleaned up and joined once it
// has ended, so a program can let every one of them finish before it exits.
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
    // Aborts every exchange still running, then waits at most limit until each has cleaned up and its thread
    // has ended; true when none is left. Exchanges started meanwhile fail at once.
    bool windDown(std::chrono::milliseconds limit);

private:
    struct Entry {
        std::shared_ptr<ExchangeState> exchange;
        std::thread thread;
        bool ended = false;
    };

    ExchangeThreads() = default;
    ~ExchangeThreads() = default;
    void joinEnded();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::list<Entry> m_entries;
    int m_live = 0;
    bool m_windingDown = false;
};

} // namespace fenwright::web
