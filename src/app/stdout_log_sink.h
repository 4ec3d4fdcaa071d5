#pragma once

#include "app/log_sink.h"
#include "app/terminal_line.h"

namespace fenwright::app {

// Prints the log on a terminal: UTF-8, with LF line ends, through the terminal line it shares with a progress line.
class StdoutLogSink : public LogSink {
public:
    explicit StdoutLogSink(TerminalLine& terminal);
    void onLogText(std::string_view gbkText) override;

private:
    TerminalLine& m_terminal;
};

} // namespace fenwright::app
