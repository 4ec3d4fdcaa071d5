#pragma once

#include <condition_variable>
#include <mutex>

namespace fenwright::collect {

// The pause and stop requests of a running job, honoured by the workers between steps: a paused worker
// starts no new item and no new request, a stopped one leaves as soon as it reaches a checkpoint.
class JobControl {
public:
    // Waits while the job is paused; false once a stop was requested (the caller then leaves).
    bool checkpoint();
    bool stopRequested() const;

    void pause();
    void resume();
    bool isPaused() const;
    void requestStop();
    void reset();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_paused = false;
    bool m_stopped = false;
};

} // namespace fenwright::collect
