/*
 * Converts each GBK log text to the terminal's encoding and removes the CR of every CR LF pair
 * before handing it to the shared terminal line.
 */
#include "app/stdout_log_sink.h"

#include "text/edge_text.h"

#include <string>

namespace fenwright::app {

StdoutLogSink::StdoutLogSink(TerminalLine& terminal) : m_terminal(terminal) {}

void StdoutLogSink::onLogText(std::string_view gbkText) {
    const std::string utf8 = text::terminalText(gbkText);
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // A lone CR, not followed by LF, is kept.
        if (!(utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')) {
            text += utf8[i];
        }
    }
    m_terminal.writeLog(text);
}

} // namespace fenwright::app
