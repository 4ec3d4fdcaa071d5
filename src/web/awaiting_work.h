#pragma once

#include <exception>
#include <functional>

// Work a thread gets done while its next request waits for the answer, such as reading the page before. The first
// request the thread makes inside the scope runs it once that request has gone out; finish() runs it when no
// request did (none was made, or one ended before it was sent).
namespace fenwright::web {

class AwaitingWork {
public:
    explicit AwaitingWork(std::function<void()> work);
    ~AwaitingWork();
    AwaitingWork(const AwaitingWork&) = delete;
    AwaitingWork& operator=(const AwaitingWork&) = delete;

    // Runs the work now unless a request ran it, then passes on what it threw.
    void finish();

    // For the transports: whether the calling thread has work left to run, and running it (at most once). What
    // the work throws waits for finish(), so a transfer never unwinds half way.
    static bool pending();
    static void runPending();

private:
    void run() noexcept;

    std::function<void()> m_work;
    bool m_ran = false;
    std::exception_ptr m_thrown;
    AwaitingWork* m_outer; // the scope this one was made inside, if any
};

} // namespace fenwright::web
