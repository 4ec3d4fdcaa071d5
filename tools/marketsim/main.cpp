// The marketplace simulator as a program, for scripts and manual runs: serves until SIGINT or SIGTERM.
#include "marketsim/block_gate.h"
#include "marketsim/catalogue.h"
#include "marketsim/faults.h"
#include "marketsim/request_record.h"
#include "marketsim/server.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

// Printed for --help and after every argument error. The options it names match the branches of
// parseArguments one to one, so a new option needs a line here and a branch there.
const char* const kUsage =
    "usage: marketsim [--bind ADDR] [--port N] [--state-dir DIR] [--seed N] [--latency-ms N] [--idle-timeout-ms N]\n"
    "                 [--fault ROLE:KIND]... [--record FILE] [--record-wire FILE]\n"
    "                 [--block-after N] [--block-window-ms N] [--block-for-ms N] [--block-times N]\n"
    "                 [--block-page FORM]\n"
    "  ADDR must be in 127.0.0.0/8 (default 127.0.0.1); port 0 (default) picks a free port.\n"
    "  Writes DIR/port, DIR/ca.pem and DIR/resolve.txt; with --record, FILE gets one line per request\n"
    "  received (scheme host method target) when it stops; with --record-wire, FILE gets the same lines, each\n"
    "  followed by the request's header lines as received, indented by two blanks.\n"
    "  --fault makes every host of ROLE (a [HOSTS] key such as item or mobileDetail, or shop) answer with KIND:\n"
    "  never-answers, trickle, endless-body, cut-body, reset, garbage, oversized-header, redirect-loop,\n"
    "  redirect-private or html.\n"
    "  --block-after N: after N requests from one client within --block-window-ms (10000) to the item pages,\n"
    "  shops and JSON services, those answer with a verification page (JSON: 429) for --block-for-ms (30000);\n"
    "  --block-times N blocks at most N times (default: no limit).\n"
    "  --block-page FORM: the page a block answers: tmd (default; the verification page with its known markers),\n"
    "  slider (another slider widget and title) or notice (a busy notice); with slider or notice only the item\n"
    "  pages and shops are counted and blocked, the JSON services answer as usual.\n";

// Reads one whole decimal argument. For example "80" gives 80. "80x" stops after 2 of 3
// characters, and "" or an out-of-range number makes stoull throw; each of these ends in
// invalid_argument naming the option.
unsigned long long numberArgument(const std::string& option, const std::string& text) {
    std::size_t used = 0;
    unsigned long long value = 0;
    try {
        value = std::stoull(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // used stays 0 after a caught exception, so this one test covers both a failed conversion and
    // trailing characters.
    if (used == 0 || used != text.size()) {
        throw std::invalid_argument(option + " needs a number, not '" + text + "'");
    }
    return value;
}

// Output paths of --record and --record-wire; an empty path means that record is not written.
struct RecordFiles {
    std::string requests;
    std::string wire;
};

// Every option except --help takes exactly one value, so the loop consumes pairs. A last option
// without a value and any unknown name throw, which main turns into the usage text and exit status
// 2. A repeated option overwrites its earlier value, except --fault, which appends another fault.
marketsim::ServerOptions parseArguments(int argc, char** argv, RecordFiles& recordFiles) {
    marketsim::ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::cout << kUsage;
            // --help ends the program at once with status 0, even when later arguments would have
            // been rejected.
            std::exit(0);
        }
        if (i + 1 >= argc) {
            throw std::invalid_argument("unknown option or missing value: " + option);
        }
        const std::string value = argv[++i];
        if (option == "--bind") {
            options.bindAddress = value;
        } else if (option == "--port") {
            const auto port = numberArgument(option, value);
            // Checked before narrowing to unsigned short, so 70000 is refused instead of wrapping
            // to 4464.
            if (port > 65535) {
                throw std::invalid_argument("--port out of range: " + value);
            }
            options.port = static_cast<unsigned short>(port);
        } else if (option == "--state-dir") {
            options.stateDir = value;
        } else if (option == "--seed") {
            options.seed = numberArgument(option, value);
        } else if (option == "--fault") {
            const auto fault = marketsim::parseFaultSwitch(value);
            if (!fault) {
                throw std::invalid_argument("--fault needs ROLE:KIND with a known role and kind, not '" + value + "'");
            }
            options.faults.push_back(*fault);
        } else if (option == "--idle-timeout-ms") {
            options.idleTimeout = std::chrono::milliseconds(numberArgument(option, value));
        } else if (option == "--record") {
            recordFiles.requests = value;
        } else if (option == "--record-wire") {
            recordFiles.wire = value;
        } else if (option == "--block-after") {
            options.block.requests = numberArgument(option, value);
        } else if (option == "--block-window-ms") {
            options.block.window = std::chrono::milliseconds(numberArgument(option, value));
        } else if (option == "--block-times") {
            // Clamped before the cast so a huge count cannot overflow int: 5000000 becomes
            // 1000000.
            options.block.times = static_cast<int>(std::min(numberArgument(option, value), 1000000ULL));
        } else if (option == "--block-for-ms") {
            options.block.duration = std::chrono::milliseconds(numberArgument(option, value));
        } else if (option == "--block-page") {
            const auto form = marketsim::blockFormNamed(value);
            if (!form) {
                throw std::invalid_argument("--block-page needs tmd, slider or notice, not '" + value + "'");
            }
            options.block.form = *form;
        } else if (option == "--latency-ms") {
            options.latency = std::chrono::milliseconds(numberArgument(option, value));
        } else {
            throw std::invalid_argument("unknown option: " + option);
        }
    }
    return options;
}

// An empty path, meaning the option was not given, writes nothing; the stream's state is not
// checked afterwards.
void writeRecord(const std::string& path, const std::string& record) {
    if (!path.empty()) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << record;
    }
}

// Replaces the file with the content plus a newline. A failed flush throws, so main exits with
// status 2 instead of printing a port that scripts cannot read.
void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content << '\n';
    if (!file.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace

// Steps run in a fixed order: block the signals, parse, start the server, generate the items,
// write the state files, then print the "listening" line. A script that waits for that line can
// therefore already read DIR/port and DIR/resolve.txt. The request records are written only after
// server.stop(), from the stopped server.
int main(int argc, char** argv) {
    // block the stop signals before any thread starts, so that only sigwait below receives them
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads created later inherit this mask from the main thread, which is why it must come
    // before Server starts anything.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        RecordFiles recordFiles;
        const marketsim::ServerOptions options = parseArguments(argc, argv, recordFiles);
        marketsim::Server server(options);
        server.start();
        // a client's first answers should cost the latency alone, not the making of the shops' items
        server.catalogue().generateAllItems();
        // The files go into the directory that holds the server's ca.pem, so port and resolve.txt
        // always sit beside it, whichever directory the server chose.
        const auto stateDir = server.caFile().parent_path();
        std::string resolve;
        // Joined with commas and no leading comma: the entries "a" and "b" give "a,b", and no
        // entries give an empty line.
        for (const auto& entry : server.resolveEntries()) {
            resolve += (resolve.empty() ? "" : ",") + entry;
        }
        writeFile(stateDir / "port", std::to_string(server.port()));
        writeFile(stateDir / "resolve.txt", resolve);
        std::cout << "marketsim listening on " << options.bindAddress << ":" << server.port() << std::endl;
        int received = 0;
        // Returns once SIGINT or SIGTERM is pending. The signal number in received is not used.
        sigwait(&stopSignals, &received);
        server.stop();
        writeRecord(recordFiles.requests, marketsim::requestRecord(server.requests()));
        writeRecord(recordFiles.wire, marketsim::wireRecord(server.requests()));
        return 0;
    } catch (const std::exception& error) {
        // Any exception from parsing, starting or writing files lands here; the usage text follows
        // the message on stderr.
        std::cerr << "marketsim: " << error.what() << "\n" << kUsage;
        return 2;
    }
}
