#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fenwright::testsupport {

struct ProcessResult {
    int exitCode = -1;     // the exit status when the program exited normally, else -1
    int signal = 0;        // the signal that ended it, 0 when it exited
    bool timedOut = false; // it was killed because it ran past the time limit
    std::string out;       // everything it wrote to standard output
    std::string err;       // everything it wrote to standard error
};

struct ProcessOptions {
    std::chrono::milliseconds timeout{60000};
    std::filesystem::path workingDirectory;                       // empty: the test's own
    std::vector<std::pair<std::string, std::string>> environment; // added to (or replacing in) the test's own
    std::string input;                                            // written to its standard input, then closed
};

// Runs a program with arguments (no shell), collects its output and waits for it, killing it after the timeout.
ProcessResult runProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options = {});

} // namespace fenwright::testsupport
