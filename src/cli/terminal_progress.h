#pragma once

#include "app/terminal_line.h"
#include "collect/job_progress.h"

namespace fenwright::cli {

// A job's progress as one line on standard error, redrawn in place below the log lines; only meant for a
// terminal, so scripts that read standard error see the log lines alone. Passes every call on to the next observer.
class TerminalProgress : public collect::ProgressObserver {
public:
    TerminalProgress(collect::JobObserver& next, app::TerminalLine& terminal)
        : collect::ProgressObserver(next), m_terminal(terminal) {}
    // Whether standard error is a terminal, the only place the line is drawn.
    static bool wanted();

private:
    void show(const collect::ProgressFigures& figures) override;
    void finish() override;

    app::TerminalLine& m_terminal;
};

} // namespace fenwright::cli
