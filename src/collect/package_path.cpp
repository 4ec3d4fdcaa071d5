#include "collect/package_path.h"

#include "web/edge_text.h"
#include "web/gbk_text.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace fenwright::collect {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBadSavePath = "下载配置中—默认保存位置 设置错误，请参照此形式设置： D:\\AAAABB";
constexpr const char* kBadFileName = "请检查文件名是否正确！";
constexpr const char* kNoDesktopFolder = "无法创建数据包保存文件夹：";

fs::path onDisk(const std::string& gbkPath) {
    return web::filePath(gbkPath);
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

} // namespace

PackageLocation locationOf(const std::string& packagePath) {
    PackageLocation location;
    location.packagePath = packagePath;
    const std::size_t slash = web::findLastText(packagePath, "/");
    const std::size_t nameStart = slash == web::kNotFound ? 0 : slash + 1;
    location.packageFolder = packagePath.substr(0, nameStart);
    const std::string name = packagePath.substr(nameStart);
    const std::size_t dot = web::findLastText(name, ".");
    location.packageBaseName = dot == web::kNotFound ? name : name.substr(0, dot);
    return location;
}

PathChoice choosePackagePath(std::string chosen) {
    if (!web::containsText(chosen, ".")) {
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
    const std::string fileName = "csv" + unixSeconds + ".csv";
    const std::string setting = web::trimBlanks(savePathSetting);
    std::error_code error;
    // on this platform an absolute path plays the part of a drive-letter path
    if (setting.empty() || setting.front() != '/') {
        const std::string folder = withSlash(desktopFolder) + kDefaultFolderName;
        fs::create_directories(onDisk(folder), error);
        if (!fs::is_directory(onDisk(folder), error)) {
            return refuse(kNoDesktopFolder + folder, kPathBoxHint);
        }
        return accept(withSlash(folder) + fileName);
    }
    if (!fs::is_directory(onDisk(setting), error)) {
        return refuse(kBadSavePath, kPathBoxHint);
    }
    return accept(withSlash(setting) + fileName);
}

std::string desktopFolder() {
    const char* xdg = std::getenv("XDG_DESKTOP_DIR");
    if (xdg != nullptr && xdg[0] == '/') {
        return web::gbkFileName(xdg);
    }
    const char* home = std::getenv("HOME");
    return web::gbkFileName(std::string(home != nullptr && home[0] != '\0' ? home : "/tmp") + "/Desktop");
}

} // namespace fenwright::collect
