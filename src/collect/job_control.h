#pragma once

#include "web/cancel_token.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace fenwright::collect {

// The pause and stop requests of a running job, honoured by the workers between steps: a paused worker
// starts no new item and no new request (its request in flight runs on), a stopped one leaves as soon as it
// reaches a checkpoint. A stop also cancels the job's requests: those in flight end at once, later ones fail.
class JobControl {
public:
    // Waits while the job is paused; false once a stop was requested (the caller then leaves).
    bool checkpoint();
    bool stopRequested() const;
    // Waits `duration` unless a stop comes first; false once a stop was requested.
    bool sleepFor(std::chrono::milliseconds duration);

    void pause();
    void resume();
    bool isPaused() const;
    // Waits until `workers` callers stand still in checkpoint() while the job is paused (or a stop was requested):
    // the pause has taken hold and nothing new starts.
    void waitUntilHeld(int workers);
    void requestStop();
    // Makes a fresh, uncancelled control; not while workers use it.
    void reset();
    // The token the workers' requests run under; cancelled by requestStop.
    web::CancelToken cancelToken() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_paused = false;
    bool m_stopped = false;
    int m_held = 0; // callers waiting in checkpoint()
    web::CancelToken m_cancel;
};

} // namespace fenwright::collect
