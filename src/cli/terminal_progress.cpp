#include "cli/terminal_progress.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace fenwright::cli {

bool TerminalProgress::wanted() {
    return ::isatty(STDERR_FILENO) == 1;
}

void TerminalProgress::show(const collect::ProgressFigures& figures) {
    constexpr int kWidth = 30;
    const int filled = figures.total > 0 ? figures.done * kWidth / figures.total : 0;
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kWidth - filled), '.');
    // carriage return and erase-to-end: the line is redrawn where it stands
    std::fprintf(stderr, "\r[%s] %s\x1b[K", bar.c_str(), collect::progressLineUtf8(figures).c_str());
    std::fflush(stderr);
    m_drawn = true;
}

void TerminalProgress::finish() {
    if (m_drawn) {
        std::fputs("\n", stderr);
        std::fflush(stderr);
        m_drawn = false;
    }
}

} // namespace fenwright::cli
