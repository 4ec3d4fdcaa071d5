#pragma once

#include "app/log_sink.h"

#include <cstdio>

namespace fenwright::app {

// Prints the log on a terminal: UTF-8, with LF line ends.
class StdoutLogSink : public LogSink {
public:
    explicit StdoutLogSink(std::FILE* out = stdout);
    void onLogText(std::string_view gbkText) override;

private:
    std::FILE* m_out;
};

} // namespace fenwright::app
