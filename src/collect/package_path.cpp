#include "collect/package_path.h"

#include "text/edge_text.h"
#include "text/gbk_text.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <utility>

namespace fenwright::collect {
namespace {

namespace fs = std::filesystem;

// followed by an example of this system's own: the default folder, a path the user can copy
constexpr const char* kBadSavePath = "下载配置中—默认保存位置 设置错误，请参照此形式设置： ";
constexpr const char* kBadFileName = "请检查文件名是否正确！";
constexpr const char* kNoDesktopFolder = "无法创建数据包保存文件夹：";

fs::path onDisk(const std::string& gbkPath) {
    return text::filePath(gbkPath);
}

std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

PathChoice accept(std::string packagePath) {
    PathChoice choice;
    choice.accepted = true;
    choice.location = locationOf(packagePath);
    choice.pathBoxText = std::move(packagePath);
    return choice;
}

PathChoice refuse(std::string message, std::string pathBoxText) {
    PathChoice choice;
    choice.message = std::move(message);
    choice.pathBoxText = std::move(pathBoxText);
    return choice;
}

constexpr int kNameAttempts = 1000;

// The next second's digits, the width kept: "1700000009" → "1700000010".
std::string nextSecond(std::string digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] >= '0' && digits[i] < '9') {
            ++digits[i];
            return digits;
        }
        if (digits[i] == '9') {
            digits[i] = '0';
        }
    }
    return "1" + digits;
}

// folder + "csv" + seconds + ".csv", made the folder's own by creating its image folder: mkdir fails when the
// name is taken, so two jobs started in one second never write the same package. A later second is tried next.
std::string reservePackagePath(const std::string& folder, std::string seconds) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt, seconds = nextSecond(seconds)) {
        const std::string baseName = folder + "csv" + seconds;
        std::error_code error;
        if (fs::exists(onDisk(baseName + ".csv"), error)) {
            continue;
        }
        if (::mkdir(onDisk(baseName).c_str(), 0755) == 0) {
            return baseName + ".csv";
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return folder + "csv" + seconds + ".csv";
}

// The folder a package goes into when none is chosen, in pathBoxText (ending in "/"): the "默认保存位置："
// folder, or the default folder on the desktop, made when missing.
PathChoice defaultFolderChoice(const std::string& savePathSetting, const std::string& desktopFolder) {
    const std::string setting = text::trimBlanks(savePathSetting);
    const std::string desktopDefault = withSlash(desktopFolder) + kDefaultFolderName;
    std::error_code error;
    // on this platform an absolute path plays the part of a drive-letter path
    if (setting.empty() || setting.front() != '/') {
        fs::create_directories(onDisk(desktopDefault), error);
        if (!fs::is_directory(onDisk(desktopDefault), error)) {
            return refuse(kNoDesktopFolder + desktopDefault, kPathBoxHint);
        }
        return accept(withSlash(desktopDefault));
    }
    if (!fs::is_directory(onDisk(setting), error)) {
        return refuse(kBadSavePath + desktopDefault, kPathBoxHint);
    }
    return accept(withSlash(setting));
}

} // namespace

PackageLocation locationOf(const std::string& packagePath) {
    PackageLocation location;
    location.packagePath = packagePath;
    const std::size_t slash = text::findLastText(packagePath, "/");
    const std::size_t nameStart = slash == text::kNotFound ? 0 : slash + 1;
    location.packageFolder = packagePath.substr(0, nameStart);
    const std::string name = packagePath.substr(nameStart);
    const std::size_t dot = text::findLastText(name, ".");
    location.packageBaseName = dot == text::kNotFound ? name : name.substr(0, dot);
    return location;
}

PathChoice choosePackagePath(std::string chosen) {
    if (!text::containsText(chosen, ".")) {
        chosen += ".csv";
    }
    PathChoice choice = accept(std::move(chosen));
    if (choice.location.packageBaseName.empty()) {
        return refuse(kBadFileName, "");
    }
    return choice;
}

PathChoice defaultPackagePath(const std::string& savePathSetting, const std::string& desktopFolder,
                              const std::string& unixSeconds) {
    const PathChoice folder = defaultFolderChoice(savePathSetting, desktopFolder);
    return folder.accepted ? accept(reservePackagePath(folder.pathBoxText, unixSeconds)) : folder;
}

PathChoice typedPackagePath(const std::string& typed, const std::string& savePathSetting,
                            const std::string& desktopFolder) {
    const std::string path = text::trimBlanks(typed);
    if (path.empty() || path.front() == '/') {
        return choosePackagePath(path);
    }
    const PathChoice folder = defaultFolderChoice(savePathSetting, desktopFolder);
    return folder.accepted ? choosePackagePath(folder.pathBoxText + path) : folder;
}

std::string defaultPackageFolder(const std::string& savePathSetting, const std::string& desktopFolder) {
    const std::string setting = text::trimBlanks(savePathSetting);
    const std::string folder =
        setting.empty() || setting.front() != '/' ? withSlash(desktopFolder) + kDefaultFolderName : setting;
    std::error_code error;
    return fs::is_directory(onDisk(folder), error) ? withSlash(folder) : std::string();
}

std::string desktopFolder() {
    const char* xdg = std::getenv("XDG_DESKTOP_DIR");
    if (xdg != nullptr && xdg[0] == '/') {
        return text::gbkFileName(xdg);
    }
    const char* home = std::getenv("HOME");
    return text::gbkFileName(std::string(home != nullptr && home[0] != '\0' ? home : "/tmp") + "/Desktop");
}

} // namespace fenwright::collect
