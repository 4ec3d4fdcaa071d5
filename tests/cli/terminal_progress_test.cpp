#include "cli_fixture.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

#ifdef FENWRIGHT_CLI_PATH

namespace fenwright::cli::testing {
namespace {

struct TerminalRun {
    int exitCode = -1;
    std::string received; // everything the terminal got, standard output and error as they came
};

// Runs fenwright-cli with standard input, output and error on a pseudo-terminal `columns` wide.
TerminalRun runOnTerminal(std::vector<std::string> arguments, unsigned short columns) {
    arguments.insert(arguments.begin(), FENWRIGHT_CLI_PATH);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    winsize size{};
    size.ws_row = 40;
    size.ws_col = columns;
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    TerminalRun run;
    if (pid < 0) {
        ADD_FAILURE() << "forkpty: " << std::strerror(errno);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // the master reads EIO once the program and its terminal are gone
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{master, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) == 0) {
            ADD_FAILURE() << "fenwright-cli ran past two minutes";
            ::kill(pid, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t count = ::read(master, buffer, sizeof buffer);
        if (count > 0) {
            run.received.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The columns a terminal gives a character: two for the East Asian wide and fullwidth ones.
std::size_t columnsOf(char32_t c) {
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
    return wide ? 2 : 1;
}

// What a terminal of `width` columns shows for the bytes it received (carriage return, line feed, erase to the
// end of the line; a character past the last column wraps), and what went wrong on the way: a log line (its
// time stamp "2026年12月17日") that did not start at its line's start, a progress line that wrapped.
class TerminalModel {
public:
    explicit TerminalModel(std::size_t width) : m_width(width) {}

    void feed(const std::string& bytes) {
        static const std::regex stamp(utf8(u8R"(\d{4}年\d{1,2}月\d{1,2}日)"));
        for (std::size_t at = 0; at < bytes.size();) {
            const char c = bytes[at];
            if (c == '\r') {
                m_column = 0;
                ++at;
            } else if (c == '\n') {
                newRow();
                ++at;
            } else if (c == '\x1b' && bytes.compare(at, 3, "\x1b[K") == 0) {
                row().resize(std::min(row().size(), m_column));
                at += 3;
            } else {
                if (std::isdigit(static_cast<unsigned char>(c)) &&
                    std::regex_search(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), stamp,
                                      std::regex_constants::match_continuous)) {
                    ++logLines;
                    if (m_column != 0) {
                        faults.push_back("a log line starts at column " + std::to_string(m_column) + ": " +
                                         shown(m_row) + bytes.substr(at, 40));
                    }
                }
                at += put(bytes, at);
            }
        }
    }
    // The rows that show a progress line.
    std::vector<std::string> progressRows() const {
        std::vector<std::string> rows;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (isProgress(shown(i))) {
                rows.push_back(shown(i));
            }
        }
        return rows;
    }

    std::vector<std::string> faults;
    int logLines = 0;

private:
    static bool isProgress(const std::string& text) {
        static const std::regex progress(utf8(u8R"(^(\[[#.]*\] )?\d+/\d+  成功)"));
        return std::regex_search(text, progress);
    }
    std::vector<std::string>& row() { return m_rows[m_row]; }
    void newRow() {
        ++m_row;
        m_column = 0;
        if (m_row == m_rows.size()) {
            m_rows.emplace_back();
        }
    }
    std::string shown(std::size_t index) const {
        std::string text;
        for (const std::string& cell : m_rows[index]) {
            text += cell;
        }
        return text;
    }
    // Writes the UTF-8 character at `at` in the next cells; returns its length.
    std::size_t put(const std::string& bytes, std::size_t at) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        const std::size_t length = std::min<std::size_t>(lead < 0xC0   ? 1
                                                         : lead < 0xE0 ? 2
                                                         : lead < 0xF0 ? 3
                                                                       : 4,
                                                         bytes.size() - at);
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            code = (code << 6) | (static_cast<unsigned char>(bytes[at + i]) & 0x3F);
        }
        const std::size_t width = columnsOf(code);
        if (m_column + width > m_width) {
            if (isProgress(shown(m_row))) {
                faults.push_back("a progress line wraps at " + std::to_string(m_width) + " columns: " + shown(m_row));
            }
            newRow();
        }
        std::vector<std::string>& cells = row();
        cells.resize(std::max(cells.size(), m_column + width));
        cells[m_column] = bytes.substr(at, length);
        if (width == 2) {
            cells[m_column + 1].clear();
        }
        m_column += width;
        return length;
    }

    std::size_t m_width;
    std::vector<std::vector<std::string>> m_rows{1};
    std::size_t m_row = 0;
    std::size_t m_column = 0;
};

class TerminalProgressLine : public CliEndToEnd {};

// The log (standard output) and the progress line (standard error) share the terminal's last line: every log line
// starts at its line's start, and the progress line is never wider than the terminal, so no redraw leaves a line
// behind; the last progress line stays once the job is done.
TEST_F(TerminalProgressLine, LogLinesStartAtTheLineStartAndTheProgressLineFitsTheTerminal) {
    struct Case {
        unsigned short columns;
    };
    const Case cases[] = {{160}, {60}, {24}};
    const std::vector<marketsim::Item> items = catalogue().itemsOfShop(marketsim::Catalogue::kShopOnePage);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " columns");
        std::string list;
        for (const marketsim::Item& item : items) {
            list += "x||" + std::to_string(item.id) + "||1||" + itemAddress(item.id) + "\r\n";
        }
        std::ofstream(listFile(), std::ios::binary) << list;
        const std::filesystem::path out = sim.dataDir() / ("out" + std::to_string(c.columns)) / "package.csv";

        const TerminalRun run =
            runOnTerminal({"--data-dir", sim.dataDir().string(), "collect", "--out", out.string()}, c.columns);
        ASSERT_EQ(run.exitCode, 0) << run.received;

        TerminalModel terminal(c.columns);
        terminal.feed(run.received);
        EXPECT_EQ(terminal.faults, std::vector<std::string>{}) << run.received;
        EXPECT_GT(terminal.logLines, static_cast<int>(items.size())) << run.received;
        const std::vector<std::string> progress = terminal.progressRows();
        EXPECT_EQ(progress.size(), 1u) << run.received;
        const std::string done = std::to_string(items.size()) + "/" + std::to_string(items.size());
        EXPECT_TRUE(!progress.empty() && progress.back().find(done) != std::string::npos) << run.received;
    }
}

} // namespace
} // namespace fenwright::cli::testing

#endif
