/*
 * Keeps one status line at the foot of the terminal while log text scrolls above it. writeLog
 * wipes the shown status line, writes the log, and redraws the status line once the log has closed
 * its line. showStatus redraws in place, and endStatus leaves the line behind.
 */
#include "app/terminal_line.h"

namespace fenwright::app {
namespace {

// back to the line's start, then erase to its end
constexpr const char* kClearLine = "\r\x1b[K";

} // namespace

TerminalLine::TerminalLine(std::FILE* log, std::FILE* status) : m_log(log), m_status(status) {}

void TerminalLine::writeLog(std::string_view text) {
    std::lock_guard lock(m_mutex);
    if (m_shown) {
        std::fputs(kClearLine, m_status);
        std::fflush(m_status);
        m_shown = false;
    }
    std::fwrite(text.data(), 1, text.size(), m_log);
    std::fflush(m_log);
    // Empty text leaves the open-line state as the previous text set it.
    if (!text.empty()) {
        m_logLineOpen = text.back() != '\n';
    }
    // If the log ends mid-line, the status line stays off until a later log text ends with LF.
    if (!m_line.empty() && !m_logLineOpen) {
        drawLocked();
    }
}

void TerminalLine::showStatus(std::string line) {
    std::lock_guard lock(m_mutex);
    m_line = std::move(line);
    if (!m_logLineOpen) {
        drawLocked();
    }
}

void TerminalLine::endStatus() {
    std::lock_guard lock(m_mutex);
    if (m_shown) {
        std::fputs("\n", m_status);
        std::fflush(m_status);
    }
    m_shown = false;
    m_line.clear();
}

void TerminalLine::drawLocked() {
    std::fputs("\r", m_status);
    std::fwrite(m_line.data(), 1, m_line.size(), m_status);
    std::fputs("\x1b[K", m_status);
    std::fflush(m_status);
    m_shown = true;
}

} // namespace fenwright::app
