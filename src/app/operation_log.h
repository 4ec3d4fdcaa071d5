#pragma once

#include "app/log_sink.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fenwright::app {

// Whether a log keeps what it passed on: the desktop's "操作记录" shows everything, the command line prints each
// line and needs none of them again (a long job's lines would otherwise grow with the job).
enum class LogKeeping { whole, none };

// The append-only "操作记录": every text appended, from any thread, kept whole (unless told to keep none) and in
// arrival order, and passed on to the sinks in that same order.
class OperationLog {
public:
    explicit OperationLog(LogKeeping keeping = LogKeeping::whole) : m_keeping(keeping) {}

    void addSink(LogSink* sink);
    // After this returns the sink gets no further texts.
    void removeSink(LogSink* sink);

    void appendLog(std::string_view text);
    // logTimestamp() + message + CR LF.
    void logLine(std::string_view message);

    // Everything appended so far (nothing when it keeps none); it only grows.
    std::string text() const;
    // The text the log starts with; taken only while the log is still empty (false otherwise), and passed on
    // to the sinks like an append.
    bool setInitialText(std::string_view text);

private:
    void deliverLocked(std::string_view text);

    mutable std::mutex m_mutex;
    LogKeeping m_keeping;
    bool m_started = false; // anything was appended
    std::string m_text;
    std::vector<LogSink*> m_sinks;
};

} // namespace fenwright::app
