#pragma once

#include "cli/cli_args.h"

#include <string_view>
#include <vector>

// The commands of fenwright-cli: what each is called, which options it takes and its help text.
namespace fenwright::cli {

struct Command {
    std::string_view name;
    std::vector<std::string_view> options; // besides --data-dir, --help and --version
    std::string_view help;                 // GBK, usage line first, every line ending in a line feed
    int (*run)(const CliArgs& args);
};

// The program's usage: every command's usage line (GBK).
std::string_view programUsage();
// The command called name; nullptr when there is none.
const Command* findCommand(std::string_view name);
// Throws UsageError naming an option given that the command does not take.
void refuseForeignOptions(const Command& command, const CliArgs& args);

} // namespace fenwright::cli
