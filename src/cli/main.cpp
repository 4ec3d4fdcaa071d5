#include "cli/cli_args.h"
#include "cli/cli_output.h"
#include "cli/command_table.h"
#include "cli/stop_signals.h"
#include "text/edge_text.h"
#include "web/transport_exchange.h"

#include <exception>
#include <string>
#include <vector>

namespace {

int runCommand(const fenwright::cli::CliArgs& args) {
    using namespace fenwright::cli;
    if (args.option("version")) {
        printLine("fenwright-cli " FENWRIGHT_VERSION);
        return kExitRan;
    }
    if (args.command.empty()) {
        if (args.option("help")) {
            printText(programUsage());
            return kExitRan;
        }
        throw UsageError{"missing command (add, list, collect, folders or package); see --help"};
    }
    const Command* command = findCommand(args.command);
    if (command == nullptr) {
        throw UsageError{"unknown command '" + fenwright::text::fromTerminal(args.command) + "'; see --help"};
    }
    if (args.option("help")) {
        printText(command->help);
        return kExitRan;
    }
    refuseForeignOptions(*command, args);
    return command->run(args);
}

} // namespace

int main(int argc, char** argv) {
    // before any thread starts, so that every thread leaves the two signals to the one that waits for them
    fenwright::cli::watchStopSignals();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    int status = fenwright::cli::kExitRan;
    try {
        status = runCommand(fenwright::cli::parseArgs(arguments));
    } catch (const fenwright::cli::UsageError& error) {
        fenwright::cli::printError(error.message);
        status = fenwright::cli::kExitUsage;
    } catch (const std::exception& error) {
        // library messages are UTF-8 like the terminal's
        fenwright::cli::printError(fenwright::text::fromTerminal(error.what()));
        status = fenwright::cli::kExitFailed;
    }
    // request threads still winding down must end before the process does
    fenwright::web::windDownExchanges();
    fenwright::cli::endStopSignalWatch();
    return status;
}
