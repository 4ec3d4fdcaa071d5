/*
 * Every append goes through deliverLocked under one mutex, so the kept text and each sink see
 * texts in the same order. Because removeSink takes the same mutex, it cannot return while that
 * sink is being called.
 */
#include "app/operation_log.h"

#include "app/log_timestamp.h"

#include <algorithm>

namespace fenwright::app {

void OperationLog::addSink(LogSink* sink) {
    std::lock_guard lock(m_mutex);
    m_sinks.push_back(sink);
}

void OperationLog::removeSink(LogSink* sink) {
    std::lock_guard lock(m_mutex);
    std::erase(m_sinks, sink);
}

void OperationLog::appendLog(std::string_view text) {
    std::lock_guard lock(m_mutex);
    deliverLocked(text);
}

void OperationLog::logLine(std::string_view message) {
    // The time is taken before the lock so that a slow sink does not shift the stamps of waiting lines.
    std::string line = logTimestamp();
    line += message;
    line += "\r\n";
    appendLog(line);
}

std::string OperationLog::text() const {
    std::lock_guard lock(m_mutex);
    return m_text;
}

bool OperationLog::setInitialText(std::string_view text) {
    std::lock_guard lock(m_mutex);
    if (m_started) {
        return false;
    }
    deliverLocked(text);
    return true;
}

void OperationLog::deliverLocked(std::string_view text) {
    // Dropping empty text here keeps m_started false, so setInitialText is still accepted after an
    // empty append.
    if (text.empty()) {
        return;
    }
    m_started = true;
    if (m_keeping == LogKeeping::whole) {
        m_text += text;
    }
    for (LogSink* sink : m_sinks) {
        sink->onLogText(text);
    }
}

} // namespace fenwright::app
