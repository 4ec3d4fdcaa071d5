/*
 * Keeps a per-thread chain of AwaitingWork scopes: while alive, each is the thread's current one,
 * and its destructor restores the one it hid. Deeper code can call pending() or runPending()
 * without holding the object; finish() runs the work if nobody did and rethrows what it threw.
 */
#include "web/awaiting_work.h"

#include <utility>

namespace fenwright::web {
namespace {
thread_local AwaitingWork* t_current = nullptr;
} // namespace

AwaitingWork::AwaitingWork(std::function<void()> work) : m_work(std::move(work)), m_outer(t_current) {
    t_current = this;
}

AwaitingWork::~AwaitingWork() {
    t_current = m_outer;
}

void AwaitingWork::finish() {
    run();
    if (m_thrown) {
        std::rethrow_exception(std::exchange(m_thrown, nullptr));
    }
}

bool AwaitingWork::pending() {
    return t_current != nullptr && !t_current->m_ran;
}

void AwaitingWork::runPending() {
    if (t_current != nullptr) {
        t_current->run();
    }
}

void AwaitingWork::run() noexcept {
    if (m_ran) {
        return;
    }
    // marked first, so a request the work itself makes does not run it again
    m_ran = true;
    try {
        if (m_work) {
            m_work();
        }
    } catch (...) {
        // Kept instead of thrown through a runPending caller; finish() rethrows it once and clears
        // it.
        m_thrown = std::current_exception();
    }
}

} // namespace fenwright::web
