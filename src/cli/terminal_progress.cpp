#include "cli/terminal_progress.h"

#include <algorithm>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fenwright::cli {
namespace {

constexpr std::size_t kBarWidth = 30;
constexpr std::size_t kNarrowestBar = 5;
constexpr std::size_t kBarFrame = 3; // "[", "] "
constexpr std::size_t kFallbackColumns = 80;

// The bytes of the UTF-8 character that starts at `at`; a stray byte counts alone.
std::size_t characterLength(std::string_view utf8, std::size_t at) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::min(length, utf8.size() - at);
}

char32_t codePoint(std::string_view character) {
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) {
        return lead;
    }
    char32_t value = lead & (0x7F >> character.size());
    for (std::size_t i = 1; i < character.size(); ++i) {
        value = (value << 6) | (static_cast<unsigned char>(character[i]) & 0x3F);
    }
    return value;
}

// East Asian wide and fullwidth characters take two columns of a terminal, the rest one.
std::size_t columnsOf(char32_t c) {
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE10 && c <= 0xFE19) ||
                      (c >= 0xFE30 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
                      (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x1F900 && c <= 0x1F9FF) ||
                      (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

struct Fitted {
    std::string_view text;
    std::size_t columns = 0;
};

// The longest start of the text that takes at most `columns`, cut between characters, and the columns it takes.
Fitted fittingStart(std::string_view utf8, std::size_t columns) {
    std::size_t end = 0;
    std::size_t used = 0;
    while (end < utf8.size()) {
        const std::size_t length = characterLength(utf8, end);
        const std::size_t width = columnsOf(codePoint(utf8.substr(end, length)));
        if (used + width > columns) {
            break;
        }
        used += width;
        end += length;
    }
    return {utf8.substr(0, end), used};
}

// The columns of the terminal standard error shows.
std::size_t terminalColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return kFallbackColumns;
}

// "[###...] 3/43  成功 3  失败 0  剩余 0:05" at most `columns` wide: the bar narrows first, then goes, then the
// figures are cut.
std::string progressLine(const collect::ProgressFigures& figures, std::size_t columns) {
    const std::string text = collect::progressLineUtf8(figures);
    const Fitted shown = fittingStart(text, columns);
    if (shown.text.size() < text.size() || shown.columns + kBarFrame + kNarrowestBar > columns) {
        return std::string(shown.text);
    }
    const std::size_t bar = std::min(kBarWidth, columns - shown.columns - kBarFrame);
    const auto done = static_cast<std::size_t>(std::max(figures.done, 0));
    const auto total = static_cast<std::size_t>(std::max(figures.total, 0));
    const std::size_t filled = total > 0 ? std::min(done, total) * bar / total : 0;
    return "[" + std::string(filled, '#') + std::string(bar - filled, '.') + "] " + text;
}

} // namespace

bool TerminalProgress::wanted() {
    return ::isatty(STDERR_FILENO) == 1;
}

void TerminalProgress::show(const collect::ProgressFigures& figures) {
    // the last column stays free: a terminal that wraps as soon as it is written would push the line down
    const std::size_t columns = terminalColumns();
    m_terminal.showStatus(progressLine(figures, columns > 1 ? columns - 1 : columns));
}

void TerminalProgress::finish() {
    m_terminal.endStatus();
}

} // namespace fenwright::cli
