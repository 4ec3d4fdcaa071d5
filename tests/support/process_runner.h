#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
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
    std::function<void(int pid)> onStart; // called once the program runs, before its output is collected
    std::string input;                    // written to its standard input, then closed

    // Chainable setters: runProcess(program, args, ProcessOptions().withTimeout(300ms)).
    ProcessOptions& withTimeout(std::chrono::milliseconds limit) {
        timeout = limit;
        return *this;
    }
    ProcessOptions& withInput(std::string text) {
        input = std::move(text);
        return *this;
    }
    ProcessOptions& inDirectory(std::filesystem::path folder) {
        workingDirectory = std::move(folder);
        return *this;
    }
    ProcessOptions& withVariable(std::string name, std::string value) {
        environment.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    ProcessOptions& whenStarted(std::function<void(int pid)> callback) {
        onStart = std::move(callback);
        return *this;
    }
};

// Runs a program with arguments (no shell), collects its output and waits for it, killing it after the timeout.
ProcessResult runProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options = {});

} // namespace fenwright::testsupport
