/*
 * Builds what a command starts from, in a fixed order: it picks the data folder, clears leftover
 * temporaries, makes sure a settings file exists, reports its warnings, then loads the settings,
 * hosts and network settings from that one ProfileFile. The settings file must exist before it is
 * read, so the write comes first. listFilePath picks the list file from --list or the data folder.
 */
#include "cli/cli_setup.h"

#include "app/data_folder.h"
#include "app/file_io.h"
#include "app/net_settings.h"
#include "app/profile_file.h"
#include "app/settings_io.h"
#include "app/settings_state.h"
#include "app/settings_warnings.h"
#include "cli/cli_output.h"
#include "itemlist/list_keeper.h"
#include "text/edge_text.h"
#include "web/net_config.h"

#include <system_error>

namespace fenwright::cli {

namespace {
std::filesystem::path programFolder() {
    std::error_code error;
    // /proc/self/exe names the running binary on Linux; when the link cannot be read, the working
    // folder stands in for the program folder.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : self.parent_path();
}
} // namespace

CliSetup prepareSetup(const CliArgs& args) {
    std::optional<std::filesystem::path> dataDir;
    if (std::optional<std::string> given = args.option("data-dir")) {
        dataDir = std::filesystem::path(*given);
    }
    CliSetup setup;
    // A given --data-dir is resolved against the program folder; without it, the default comes
    // from the program folder and the FENWRIGHT_INSTALLED_BINDIR macro.
    setup.dataFolder = dataDir ? app::resolveDataFolder(dataDir, programFolder())
                               : app::defaultDataFolder(programFolder(), FENWRIGHT_INSTALLED_BINDIR);
    const std::filesystem::path settingsFile = app::settingsFilePath(setup.dataFolder);
    // files of writers killed between their write and their rename
    app::removeStaleTemporaries(setup.dataFolder);
    app::removeStaleTemporaries(settingsFile.parent_path());
    // A failure here ends the command through UsageError, so the caller prints it and exits with 2
    // instead of reading a missing file below.
    if (!app::writeFreshSettingsFile(settingsFile)) {
        throw UsageError{"cannot write the settings file " + text::gbkFileName(settingsFile)};
    }
    app::ProfileFile profile(settingsFile);
    for (const std::string& warning : app::settingsWarnings(profile)) {
        printError(warning);
    }
    setup.settings = std::make_shared<app::SettingsState>();
    app::loadSettings(profile, *setup.settings);
    setup.hosts = app::loadHosts(profile);
    const app::NetSettings net = app::loadNetSettings(profile);
    web::setNetConfig(web::NetConfig{net.caFile, net.resolve});
    return setup;
}

std::filesystem::path listFilePath(const CliArgs& args, const CliSetup& setup) {
    if (std::optional<std::string> given = args.option("list")) {
        return *given;
    }
    return itemlist::ListKeeper::listFileOf(setup.dataFolder);
}

} // namespace fenwright::cli
