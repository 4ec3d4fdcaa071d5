/*
 * Chooses where the program keeps its data and prepares the browser folder inside it.
 * resolveDataFolder prefers an explicit option, then a writable program folder, then the per-user
 * folder; defaultDataFolder sends an installed copy to the per-user folder first. The overloads
 * without an environment read this process's variables. browserProfileFolder creates its folder,
 * then checks owner and mode through a descriptor.
 */
#include "app/data_folder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fenwright::app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "fenwright";

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

bool isWritableFolder(const fs::path& folder) {
    std::error_code ec;
    // Needs write and search permission on a real directory; an error from is_directory counts as
    // not writable.
    return fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

} // namespace

UserFolderEnvironment currentUserFolderEnvironment() {
    return {environmentValue("XDG_DATA_HOME"), environmentValue("HOME")};
}

std::optional<fs::path> userDataFolder(const UserFolderEnvironment& environment) {
    if (environment.xdgDataHome && fs::path(*environment.xdgDataHome).is_absolute()) {
        return fs::path(*environment.xdgDataHome) / kFolderName;
    }
    if (environment.home && !environment.home->empty()) {
        return fs::path(*environment.home) / ".local" / "share" / kFolderName;
    }
    return std::nullopt;
}

fs::path optionsFolder(const fs::path& dataFolder) {
    return dataFolder / "options";
}

fs::path resolveDataFolder(std::optional<fs::path> dataDirOption, fs::path programFolder) {
    return resolveDataFolder(std::move(dataDirOption), std::move(programFolder), currentUserFolderEnvironment());
}

fs::path resolveDataFolder(std::optional<fs::path> dataDirOption, fs::path programFolder,
                           const UserFolderEnvironment& environment) {
    if (dataDirOption && !dataDirOption->empty()) {
        return *dataDirOption;
    }
    if (isWritableFolder(programFolder)) {
        return programFolder;
    }
    // Example: no option, a read-only program folder and HOME=/home/a give
    // /home/a/.local/share/fenwright.
    return userDataFolder(environment).value_or(programFolder);
}

fs::path defaultDataFolder(const fs::path& programFolder, const fs::path& installedBinDir) {
    return defaultDataFolder(programFolder, installedBinDir, currentUserFolderEnvironment());
}

fs::path defaultDataFolder(const fs::path& programFolder, const fs::path& installedBinDir,
                           const UserFolderEnvironment& environment) {
    std::error_code error;
    // also when root runs the installed program: /usr/local/bin is writable then, but no place for data
    if (fs::equivalent(programFolder, installedBinDir, error)) {
        if (auto user = userDataFolder(environment)) {
            return *user;
        }
    }
    return resolveDataFolder(std::nullopt, programFolder, environment);
}

std::optional<fs::path> browserProfileFolder(const fs::path& dataFolder) {
    const fs::path folder = dataFolder / "browser";
    std::error_code error;
    // Errors here are ignored; a missing parent then makes mkdir fail.
    fs::create_directories(dataFolder, error);
    // EEXIST is accepted; whether the existing name is this user's folder is checked below.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    // opened without following a link, so the mode is only ever changed on our own folder
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat status {};
    const bool owned = ::fstat(fd, &status) == 0 && status.st_uid == ::geteuid();
    // fchmod runs only when the bits differ from 0700; if it fails, no folder is returned.
    const bool ownerOnly = owned && ((status.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return ownerOnly ? std::optional<fs::path>(folder) : std::nullopt;
}

} // namespace fenwright::app
