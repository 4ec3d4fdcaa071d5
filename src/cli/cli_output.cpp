/*
 * Converts each GBK text to terminal text and writes it to standard output or standard error;
 * errors and prompts are flushed at once so they show before the program goes on.
 */
#include "cli/cli_output.h"

#include "text/edge_text.h"

#include <cstdio>
#include <string>

namespace fenwright::cli {

void printError(std::string_view gbkMessage) {
    const std::string line = "fenwright-cli: " + text::terminalText(gbkMessage) + "\n";
    // Flushing standard output first keeps the lines printed earlier ahead of this error when both
    // streams go to one terminal.
    std::fflush(stdout);
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

void printLine(std::string_view gbkText) {
    const std::string line = text::terminalText(gbkText) + "\n";
    std::fputs(line.c_str(), stdout);
}

void printText(std::string_view gbkText) {
    std::fputs(text::terminalText(gbkText).c_str(), stdout);
}

void printPrompt(std::string_view gbkText) {
    std::fputs(text::terminalText(gbkText).c_str(), stderr);
    std::fflush(stderr);
}

} // namespace fenwright::cli
