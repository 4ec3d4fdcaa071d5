/*
 * Collects every log text under a mutex, so onLogText may run on several threads while texts and
 * joined hand back copies of what came so far.
 */
#include "app/recording_log_sink.h"

namespace fenwright::app {

void RecordingLogSink::onLogText(std::string_view gbkText) {
    std::lock_guard lock(m_mutex);
    m_texts.emplace_back(gbkText);
}

std::vector<std::string> RecordingLogSink::texts() const {
    std::lock_guard lock(m_mutex);
    return m_texts;
}

std::string RecordingLogSink::joined() const {
    std::lock_guard lock(m_mutex);
    std::string all;
    for (const std::string& text : m_texts) {
        all += text;
    }
    return all;
}

} // namespace fenwright::app
