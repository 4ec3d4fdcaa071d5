/*
 * Picks the width to lay output out in. It takes the first of standard output and standard error
 * that is a terminal reporting nonzero columns, then a positive, wholly numeric $COLUMNS, then
 * 100.
 */
#include "cli/terminal_width.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fenwright::cli {
namespace {

constexpr std::size_t kFallbackWidth = 100;

} // namespace

std::size_t terminalWidth() {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        winsize size{};
        if (::isatty(fd) != 0 && ::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
            return size.ws_col;
        }
    }
    if (const char* columns = std::getenv("COLUMNS")) {
        std::size_t value = 0;
        const char* end = columns + std::strlen(columns);
        // "80x" fails the whole-string check; "0" or an empty value leaves value at 0; both fall
        // through.
        if (std::from_chars(columns, end, value).ptr == end && value > 0) {
            return value;
        }
    }
    return kFallbackWidth;
}

} // namespace fenwright::cli
