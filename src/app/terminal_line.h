#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace fenwright::app {

// The last line of a terminal that shows the log on one stream and a status line (a job's progress) on another.
// The status line is taken off before each log text and drawn again after it, all under one lock, so a log line
// written on one thread never lands inside the status line drawn on another. Without a status line the log text
// goes out as it is.
class TerminalLine {
public:
    explicit TerminalLine(std::FILE* log = stdout, std::FILE* status = stderr);

    // Log text in the terminal's encoding, written whole.
    void writeLog(std::string_view text);
    // Draws the status line in place of the last one: text that fits the terminal's width, without a line end.
    void showStatus(std::string line);
    // Leaves the status line where it stands and moves below it; the next status line starts afresh.
    void endStatus();

private:
    void drawLocked();

    std::FILE* m_log;
    std::FILE* m_status;
    std::mutex m_mutex;
    std::string m_line;
    bool m_shown = false;
    // the last log text left its line open: a status line drawn now would be glued to it
    bool m_logLineOpen = false;
};

} // namespace fenwright::app
