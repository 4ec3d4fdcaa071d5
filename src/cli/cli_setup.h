#pragma once

#include "app/hosts.h"
#include "cli/cli_args.h"

#include <filesystem>

namespace fenwright::cli {

// What every command starts from, set up as the desktop program does at start-up.
struct CliSetup {
    std::filesystem::path dataFolder;
    app::Hosts hosts;
};

// Finds the data folder (--data-dir, else beside the program), writes the fresh settings file when it is
// missing, loads the settings and hands the [NET] section to the transports. Throws UsageError when the
// settings file can be neither found nor written.
CliSetup prepareSetup(const CliArgs& args);

// The list file of a command: --list, else "list.txt" in the data folder.
std::filesystem::path listFilePath(const CliArgs& args, const CliSetup& setup);

} // namespace fenwright::cli
