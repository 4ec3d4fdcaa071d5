#pragma once

#include "collect/job_progress.h"

namespace fenwright::cli {

// A job's progress as one line on standard error, redrawn in place; only meant for a terminal, so scripts that
// read standard error see the log lines alone. Passes every call on to the next observer.
class TerminalProgress : public collect::ProgressObserver {
public:
    explicit TerminalProgress(collect::JobObserver& next) : collect::ProgressObserver(next) {}
    // Whether standard error is a terminal, the only place the line is drawn.
    static bool wanted();

private:
    void show(const collect::ProgressFigures& figures) override;
    void finish() override;

    bool m_drawn = false;
};

} // namespace fenwright::cli
