#include "cli/terminal_progress.h"

#include <cstdio>
#include <unistd.h>

namespace fenwright::cli {

bool TerminalProgress::wanted() {
    return ::isatty(STDERR_FILENO) == 1;
}

void TerminalProgress::onResumed(int alreadyCollected, int total) {
    {
        std::lock_guard lock(m_mutex);
        m_started = true;
        m_progress.start(total, alreadyCollected);
        draw(m_progress.figures());
    }
    m_next.onResumed(alreadyCollected, total);
}

void TerminalProgress::onItemStarted(int workerIndex, int itemNumber, int total) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_started) {
            m_started = true;
            m_progress.start(total);
            draw(m_progress.figures());
        }
    }
    m_next.onItemStarted(workerIndex, itemNumber, total);
}

void TerminalProgress::onItemDone(int workerIndex, int itemNumber, bool succeeded) {
    {
        std::lock_guard lock(m_mutex);
        draw(m_progress.itemDone(succeeded));
    }
    m_next.onItemDone(workerIndex, itemNumber, succeeded);
}

void TerminalProgress::onJobFinished(const collect::JobSummary& summary) {
    {
        std::lock_guard lock(m_mutex);
        if (m_drawn) {
            std::fputs("\n", stderr);
            std::fflush(stderr);
        }
    }
    m_next.onJobFinished(summary);
}

void TerminalProgress::draw(const collect::ProgressFigures& figures) {
    constexpr int kWidth = 30;
    const int filled = figures.total > 0 ? figures.done * kWidth / figures.total : 0;
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kWidth - filled), '.');
    // carriage return and erase-to-end: the line is redrawn where it stands
    std::fprintf(stderr, "\r[%s] %s\x1b[K", bar.c_str(), collect::progressLineUtf8(figures).c_str());
    std::fflush(stderr);
    m_drawn = true;
}

} // namespace fenwright::cli
