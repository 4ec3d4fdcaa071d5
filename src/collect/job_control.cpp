/*
 * Coordinates a job's workers with the thread that pauses or stops it through one mutex and one
 * condition variable: the setters change flags under the lock, and each waiter (checkpoint,
 * waitUntilHeld, sleepFor) rechecks its own predicate on every notify_all. m_held counts the
 * workers parked in checkpoint, so a controller can learn that a pause has taken hold.
 */
#include "collect/job_control.h"

namespace fenwright::collect {

bool JobControl::checkpoint() {
    std::unique_lock lock(m_mutex);
    if (m_paused && !m_stopped) {
        ++m_held;
        // Raising m_held and notifying wakes waitUntilHeld, which then counts this worker as held.
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_paused || m_stopped; });
        --m_held;
    }
    return !m_stopped;
}

void JobControl::waitUntilHeld(int workers) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this, workers] { return m_held >= workers || m_stopped; });
}

bool JobControl::sleepFor(std::chrono::milliseconds duration) {
    std::unique_lock lock(m_mutex);
    // wait_for yields true when a stop ended the wait, so after the negation true means the full
    // duration passed.
    return !m_changed.wait_for(lock, duration, [this] { return m_stopped; });
}

bool JobControl::stopRequested() const {
    std::lock_guard lock(m_mutex);
    return m_stopped;
}

void JobControl::pause() {
    std::lock_guard lock(m_mutex);
    m_paused = true;
}

void JobControl::resume() {
    {
        std::lock_guard lock(m_mutex);
        m_paused = false;
    }
    m_changed.notify_all();
}

bool JobControl::isPaused() const {
    std::lock_guard lock(m_mutex);
    return m_paused;
}

void JobControl::requestStop() {
    web::CancelToken cancel;
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        cancel = m_cancel;
    }
    m_changed.notify_all();
    cancel.cancel();
}

void JobControl::reset() {
    std::lock_guard lock(m_mutex);
    m_paused = false;
    m_stopped = false;
    m_cancel = web::CancelToken();
}

web::CancelToken JobControl::cancelToken() const {
    std::lock_guard lock(m_mutex);
    return m_cancel;
}

} // namespace fenwright::collect
