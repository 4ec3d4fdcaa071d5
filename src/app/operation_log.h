#pragma once

#include "app/log_sink.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fenwright::app {

// The append-only "操作记录": every text appended, from any thread, kept whole and in arrival order, and passed
// on to the sinks in that same order.
class OperationLog {
public:
    void addSink(LogSink* sink);
    // After this returns the sink gets no further texts.
    void removeSink(LogSink* sink);

    void appendLog(std::string_view text);
    // logTimestamp() + message + CR LF.
    void logLine(std::string_view message);

    // Everything appended so far; it only grows.
    std::string text() const;
    // The text the log starts with; taken only while the log is still empty (false otherwise), and passed on
    // to the sinks like an append.
    bool setInitialText(std::string_view text);

private:
    void deliverLocked(std::string_view text);

    mutable std::mutex m_mutex;
    std::string m_text;
    std::vector<LogSink*> m_sinks;
};

} // namespace fenwright::app
