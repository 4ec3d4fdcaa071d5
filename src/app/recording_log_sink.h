#pragma once

#include "app/log_sink.h"

#include <mutex>
#include <string>
#include <vector>

namespace fenwright::app {

// Keeps every text it receives, for tests and for callers that collect the log of one run.
class RecordingLogSink : public LogSink {
public:
    void onLogText(std::string_view gbkText) override;

    std::vector<std::string> texts() const;
    // All texts run together.
    std::string joined() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_texts;
};

} // namespace fenwright::app
