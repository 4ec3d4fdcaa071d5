/*
 * Runs a child program through posix_spawn with its standard input, output and error wired to
 * pipes, feeds it the given input while collecting both outputs, then waits for its exit, with one
 * deadline covering both phases. Pipe owns both ends of a close-on-exec pipe and closes whatever
 * is still open when it is destroyed, so an exception thrown partway leaks no descriptor.
 * mergedEnvironment overlays the caller's variables on the current environment. runProcess calls
 * pumpPipes in a loop until both output pipes reach end of file or the deadline passes, then polls
 * waitpid and kills the child if the deadline passes there.
 */
#include "support/process_runner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// The current process environment, read by mergedEnvironment as the base for the child's.
extern char** environ;

namespace fenwright::testsupport {
namespace {

// Both ends are close-on-exec, so the child keeps only the copies dup2 places on descriptors 0, 1
// and 2. If the child kept the original write ends, the parent would never see end of file on its
// outputs.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            throw std::runtime_error(std::string("runProcess: pipe2: ") + std::strerror(errno));
        }
        read = fds[0];
        write = fds[1];
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    // Setting -1 makes each close idempotent. pumpPipes relies on -1 both as its "closed" test and
    // to make poll skip the entry.
    void closeRead() {
        if (read >= 0) {
            ::close(read);
            read = -1;
        }
    }
    void closeWrite() {
        if (write >= 0) {
            ::close(write);
            write = -1;
        }
    }
};

// Splits each entry at its first '='; an entry without '=' becomes a name with an empty value.
// Extra pairs then replace same-named variables, and a later duplicate wins. The std::map sorts
// the result by name. Example: PATH=/bin plus {"PATH","/x"} yields "PATH=/x".
std::vector<std::string> mergedEnvironment(const std::vector<std::pair<std::string, std::string>>& extra) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        variables[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
    }
    for (const auto& [name, value] : extra) {
        variables[name] = value;
    }
    std::vector<std::string> merged;
    for (const auto& [name, value] : variables) {
        merged.push_back(name + "=" + value);
    }
    return merged;
}

// Moves what is ready on the pipes; false once both output pipes are closed.
bool pumpPipes(Pipe& input, Pipe& out, Pipe& err, std::string_view& unsent, ProcessResult& result, int timeoutMs) {
    // poll ignores entries whose fd is negative, so closed output pipes can stay in the array.
    // Passing a count of 2 drops the stdin entry once that pipe is closed.
    pollfd fds[3] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}, {input.write, POLLOUT, 0}};
    const int ready = ::poll(fds, input.write >= 0 ? 3 : 2, timeoutMs);
    // On a timeout or a poll error (EINTR included), nothing is read. The result only reports
    // whether outputs remain, so the caller loops and rechecks its deadline.
    if (ready <= 0) {
        return out.read >= 0 || err.read >= 0;
    }
    Pipe* outputs[2] = {&out, &err};
    std::string* sinks[2] = {&result.out, &result.err};
    for (int i = 0; i < 2; ++i) {
        // revents also reports POLLHUP and POLLERR. A hung-up pipe is therefore read too, and its
        // read of 0 bytes closes it.
        if (fds[i].fd >= 0 && fds[i].revents != 0) {
            char buffer[8192];
            const ssize_t count = ::read(fds[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(count));
            } else if (count == 0 || errno != EINTR) {
                outputs[i]->closeRead();
            }
        }
    }
    if (input.write >= 0 && fds[2].revents != 0) {
        // With nothing left to send, the write end is closed at once, so a child reading stdin
        // sees end of file. A partial write shortens the view: 4096 of 10000 bytes written leaves
        // 5904 for a later round. A failed write, such as EPIPE now that SIGPIPE is ignored, also
        // closes it.
        const ssize_t count = unsent.empty() ? 0 : ::write(input.write, unsent.data(), unsent.size());
        if (count > 0) {
            unsent.remove_prefix(static_cast<std::size_t>(count));
        }
        if (unsent.empty() || count < 0) {
            input.closeWrite();
        }
    }
    // Only the output pipes decide whether to continue; unsent input does not keep the loop alive
    // once both outputs are closed.
    return out.read >= 0 || err.read >= 0;
}

} // namespace

ProcessResult runProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options) {
    // a child that exits before reading its input must not kill the test through SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
    // All three pipes exist before the spawn so their ends can be mapped onto the child's standard
    // descriptors.
    Pipe input, out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input.read, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
    if (!options.workingDirectory.empty()) {
        // The file actions run in the child before exec, so a relative program path is resolved in
        // this folder.
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
    }
    // argv and envp point into these strings, so the vectors must outlive the posix_spawn call.
    // argv[0] is the program path.
    std::vector<std::string> argumentTexts{program.string()};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : argumentTexts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environmentTexts = mergedEnvironment(options.environment);
    std::vector<char*> envp;
    for (auto& text : environmentTexts) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn (not posix_spawnp) does no PATH search, so program must be a path. It returns an
    // error number instead of setting errno, hence strerror(spawnError).
    const int spawnError = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        throw std::runtime_error("runProcess: cannot start " + program.string() + ": " + std::strerror(spawnError));
    }
    // The parent's copy of the child's stdin read end is not needed; only the child reads it.
    input.closeRead();
    // The callback runs before any output is read. A child that fills a pipe waits until the
    // callback returns and collection starts.
    if (options.onStart) {
        options.onStart(static_cast<int>(pid));
    }
    // Without closing the parent's write ends, reads would never return 0 and the loop would run
    // until the timeout.
    out.closeWrite();
    err.closeWrite();

    ProcessResult result;
    std::string_view unsent = options.input;
    // One deadline covers both the output loop and the wait for exit.
    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        // Each poll waits at most 200 ms, so the deadline is checked at least that often: 60000 ms
        // left gives 200, and 50 left gives 50.
        if (!pumpPipes(input, out, err, unsent, result, static_cast<int>(std::min<long long>(left.count(), 200)))) {
            break;
        }
    }
    // a program may close its outputs and still run on: the time limit holds for its exit too
    int status = 0;
    for (;;) {
        // After SIGKILL the wait may block. Otherwise WNOHANG lets the loop keep checking the
        // deadline.
        const pid_t done = ::waitpid(pid, &status, result.timedOut ? 0 : WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            break;
        }
        // The child closed its outputs but is still running past the deadline: it is killed, and
        // the next waitpid blocks until it is reaped.
        if (done == 0 && std::chrono::steady_clock::now() >= deadline) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
        } else if (done == 0) {
            ::usleep(5000);
        }
    }
    // When neither macro applies, exitCode stays -1 and signal stays 0.
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

} // namespace fenwright::testsupport
