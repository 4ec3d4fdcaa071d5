#pragma once

#include "app/hosts.h"
#include "app/settings_state.h"
#include "cli/cli_args.h"

#include <filesystem>
#include <memory>

namespace fenwright::cli {

// What every command starts from, set up as the desktop program does at start-up.
struct CliSetup {
    std::filesystem::path dataFolder;
    app::Hosts hosts;
    std::shared_ptr<app::SettingsState> settings; // the settings file as loaded at the start
};

// Finds the data folder (--data-dir, else beside the program), writes the fresh settings file when it is
// missing, loads the settings (reading the file once) and hands the [NET] section to the transports. A settings
// file that cannot be read as settings, and [NET] resolve entries left out, are reported on standard error, one
// line each; the command goes on with the defaults for the keys it lacks. Throws UsageError when the settings file
// can be neither found nor written.
CliSetup prepareSetup(const CliArgs& args);

// The list file of a command: --list, else "list.txt" in the data folder.
std::filesystem::path listFilePath(const CliArgs& args, const CliSetup& setup);

} // namespace fenwright::cli
