#include "cli/cli_args.h"
#include "cli/cli_output.h"
#include "cli/collect_command.h"
#include "cli/commands.h"
#include "cli/picture_space_login.h"
#include "web/transport_exchange.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {
const char* const kUsage =
    "usage: fenwright-cli [--data-dir DIR] COMMAND ...\n"
    "  add --mode single|list|shop [--pages START-END] [--list FILE] ADDRESS...\n"
    "  list show|dedupe|min-commission N|export-xlsx OUT [--list FILE]\n"
    "  collect [--list FILE] [--out CSV] [--layout 4|5] [--price OP AMOUNT [--round]]\n"
    "          [--remove-brand-words] [--hidden-link] [--swap-images] [--brand-other]\n"
    "          [--upload --folder-id ID --cookies FILE [--public] [--watermark] [--delete-protected]]\n"
    "  folders --cookies FILE\n";

int runCommand(const fenwright::cli::CliArgs& args) {
    if (args.command == "add") {
        return fenwright::cli::runAddCommand(args);
    }
    if (args.command == "list") {
        return fenwright::cli::runListCommand(args);
    }
    if (args.command == "collect") {
        return fenwright::cli::runCollectCommand(args);
    }
    if (args.command == "folders") {
        return fenwright::cli::runFoldersCommand(args);
    }
    if (args.command.empty()) {
        throw fenwright::cli::UsageError{"missing command (add, list, collect or folders); see --help"};
    }
    throw fenwright::cli::UsageError{"unknown command '" + args.command + "'; see --help"};
}
} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return fenwright::cli::kExitRan;
    }
    int status = fenwright::cli::kExitRan;
    try {
        status = runCommand(fenwright::cli::parseArgs(arguments));
    } catch (const fenwright::cli::UsageError& error) {
        fenwright::cli::printError(error.message);
        status = fenwright::cli::kExitUsage;
    } catch (const std::exception& error) {
        fenwright::cli::printError(error.what());
        status = fenwright::cli::kExitFailed;
    }
    // request threads still winding down must end before the process does
    fenwright::web::windDownExchanges();
    return status;
}
