#pragma once

#include "collect/job_progress.h"

#include <QPointer>

namespace fenwright::ui {

class ProgressStrip;

// Counts a job's items on the workers' threads and shows the figures on a ProgressStrip through queued calls;
// passes every call on to the next observer.
class JobProgressRelay : public collect::ProgressObserver {
public:
    JobProgressRelay(collect::JobObserver& next, ProgressStrip* strip);

private:
    void show(const collect::ProgressFigures& figures) override;
    void finish() override;

    QPointer<ProgressStrip> m_strip;
};

} // namespace fenwright::ui
