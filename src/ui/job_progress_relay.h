#pragma once

#include "collect/job_observer.h"
#include "collect/job_progress.h"

#include <QPointer>
#include <mutex>

namespace fenwright::ui {

class ProgressStrip;

// Counts a job's items on the workers' threads and shows the figures on a ProgressStrip through queued calls;
// passes every call on to the next observer.
class JobProgressRelay : public collect::JobObserver {
public:
    JobProgressRelay(collect::JobObserver& next, ProgressStrip* strip);

    void onResumed(int alreadyCollected, int total) override;
    void onItemStarted(int workerIndex, int itemNumber, int total) override;
    void onItemDone(int workerIndex, int itemNumber, bool succeeded) override;
    void onPathBoxChanged(const std::string& text) override { m_next.onPathBoxChanged(text); }
    void onJobFinished(const collect::JobSummary& summary) override;

private:
    void post(const collect::ProgressFigures& figures);

    collect::JobObserver& m_next;
    QPointer<ProgressStrip> m_strip;
    collect::JobProgress m_progress;
    std::mutex m_mutex;
    bool m_started = false;
};

} // namespace fenwright::ui
