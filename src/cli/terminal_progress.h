#pragma once

#include "collect/job_observer.h"
#include "collect/job_progress.h"

#include <mutex>

namespace fenwright::cli {

// A job's progress as one line on standard error, redrawn in place; only meant for a terminal, so scripts that
// read standard error see the log lines alone. Passes every call on to the next observer.
class TerminalProgress : public collect::JobObserver {
public:
    explicit TerminalProgress(collect::JobObserver& next) : m_next(next) {}
    // Whether standard error is a terminal, the only place the line is drawn.
    static bool wanted();

    void onResumed(int alreadyCollected, int total) override;
    void onItemStarted(int workerIndex, int itemNumber, int total) override;
    void onItemDone(int workerIndex, int itemNumber, bool succeeded) override;
    void onPathBoxChanged(const std::string& text) override { m_next.onPathBoxChanged(text); }
    void onJobFinished(const collect::JobSummary& summary) override;

private:
    void draw(const collect::ProgressFigures& figures);

    collect::JobObserver& m_next;
    collect::JobProgress m_progress;
    std::mutex m_mutex;
    bool m_started = false;
    bool m_drawn = false;
};

} // namespace fenwright::cli
