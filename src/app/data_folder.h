#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace fenwright::app {

// The environment values that choose the per-user data folder.
struct UserFolderEnvironment {
    std::optional<std::string> xdgDataHome; // $XDG_DATA_HOME
    std::optional<std::string> home;        // $HOME
};

// The environment of this process.
UserFolderEnvironment currentUserFolderEnvironment();

// $XDG_DATA_HOME/fenwright when that is an absolute path, else $HOME/.local/share/fenwright; nullopt when
// neither is known.
std::optional<std::filesystem::path> userDataFolder(const UserFolderEnvironment& environment);

// Where options/ lives: the --data-dir when given, else the program's own folder when it is a writable folder,
// else the per-user data folder (the program's folder when even that is unknown).
std::filesystem::path resolveDataFolder(std::optional<std::filesystem::path> dataDirOption,
                                        std::filesystem::path programFolder);
std::filesystem::path resolveDataFolder(std::optional<std::filesystem::path> dataDirOption,
                                        std::filesystem::path programFolder, const UserFolderEnvironment& environment);

// The data folder when no --data-dir is given: a program run from the folder it was installed into (shared by
// every user, the one a desktop menu starts) keeps its data in the per-user data folder; any other copy as
// resolveDataFolder says.
std::filesystem::path defaultDataFolder(const std::filesystem::path& programFolder,
                                        const std::filesystem::path& installedBinDir);
std::filesystem::path defaultDataFolder(const std::filesystem::path& programFolder,
                                        const std::filesystem::path& installedBinDir,
                                        const UserFolderEnvironment& environment);

// The folder "options" inside the data folder: the settings file and the category cache files.
std::filesystem::path optionsFolder(const std::filesystem::path& dataFolder);

// The folder "browser" inside the data folder, where the embedded browser keeps the seller's login across starts.
// It holds the login, so it is made owner-only (0700), and made so again when it was not; none when that cannot
// be done (a file or a symbolic link in its place, a folder of another user).
std::optional<std::filesystem::path> browserProfileFolder(const std::filesystem::path& dataFolder);

} // namespace fenwright::app
