#pragma once

#include "collect/job_observer.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace fenwright::collect {

// Where a job stands, for a progress bar.
struct ProgressFigures {
    int done = 0;
    int total = 0;
    int succeeded = 0;
    int failed = 0;
    // From the pace so far; none before the first item is done.
    std::optional<std::chrono::seconds> timeLeft;
};

// Counts a job's finished items and estimates the time left. Safe from both workers at once.
class JobProgress {
public:
    using Clock = std::chrono::steady_clock;
    explicit JobProgress(std::function<Clock::time_point()> now = &Clock::now);

    // The job began with this many items, `alreadyDone` of them collected by an earlier run (they count as
    // done and succeeded, but not toward the pace); the clock starts here.
    void start(int total, int alreadyDone = 0);
    ProgressFigures itemDone(bool succeeded);
    ProgressFigures figures() const;

private:
    ProgressFigures figuresLocked() const;

    std::function<Clock::time_point()> m_now;
    mutable std::mutex m_mutex;
    ProgressFigures m_figures;
    int m_doneBefore = 0;
    Clock::time_point m_started{};
};

// A front end's progress display: counts the job's items from the observer calls on the workers' threads and
// hands every new set of figures to show(), in the order they were counted; passes each call on to `next`.
class ProgressObserver : public JobObserver {
public:
    explicit ProgressObserver(JobObserver& next) : m_next(next) {}

    void onResumed(int alreadyCollected, int total) override;
    void onItemStarted(int workerIndex, int itemNumber, int total) override;
    void onItemDone(int workerIndex, int itemNumber, bool succeeded) override;
    void onPartWritten(const std::string& packagePath) override { m_next.onPartWritten(packagePath); }
    void onJobFinished(const JobSummary& summary) override;

protected:
    // Both under the observer's lock, so nothing shown overtakes what was counted before it.
    virtual void show(const ProgressFigures& figures) = 0;
    // The job has ended; the next one counts from its own start.
    virtual void finish() {}

private:
    JobObserver& m_next;
    JobProgress m_progress;
    std::mutex m_mutex;
    bool m_started = false;
};

// "12/300  成功 11  失败 1  剩余 0:42" in UTF-8, for a terminal or a window.
std::string progressLineUtf8(const ProgressFigures& figures);

} // namespace fenwright::collect
