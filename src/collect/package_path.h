#pragma once

#include <string>

// Where a data package goes: the path box ("保存路径："), the "更改" rules and the default timestamped path.
// Paths are GBK text; the folder separator is "/".
namespace fenwright::collect {

inline constexpr const char* kPathBoxHint = "点‘更改’可设置数据包保存位置及文件名，如不设置，将保存在默认位置！";
inline constexpr const char* kDefaultFolderName = "Brivola生成数据包";

struct PackageLocation {
    std::string packagePath;
    std::string packageFolder;   // up to and including the last "/"
    std::string packageBaseName; // the file name without its extension
    // The package's image folder, beside the CSV file under the same name.
    std::string imageFolder() const { return packageFolder + packageBaseName; }
};

// Splits a full CSV path into folder and base name.
PackageLocation locationOf(const std::string& packagePath);

struct PathChoice {
    bool accepted = false;
    std::string pathBoxText; // what the path box shows afterwards
    PackageLocation location;
    std::string message; // for the "提示" box when not accepted
};

// "更改": a path without "." gets ".csv"; an empty base name is refused and empties the box.
PathChoice choosePackagePath(std::string chosen);

// The default path at start, from the "默认保存位置：" setting: a setting that is no absolute folder path (the hint
// text included) means the "Brivola生成数据包" folder in the desktop folder, created when missing; an absolute
// path must name an existing folder (the refusal's example is the desktop one). ⟨unixSeconds⟩ gives the file name "csv"
// + ten digits + ".csv"; the name is reserved by creating the package's image folder, and a name already taken moves on
// to the next second.
PathChoice defaultPackagePath(const std::string& savePathSetting, const std::string& desktopFolder,
                              const std::string& unixSeconds);

// A path typed into the path box: an absolute one as choosePackagePath takes it; one without a leading "/" (a bare
// file name) inside the folder the default path would use, never the program's working folder.
PathChoice typedPackagePath(const std::string& typed, const std::string& savePathSetting,
                            const std::string& desktopFolder);

// The folder defaultPackagePath puts a package into (ending in "/"), without making anything; empty when the
// setting names no existing folder.
std::string defaultPackageFolder(const std::string& savePathSetting, const std::string& desktopFolder);

// The user's desktop folder as GBK text: $XDG_DESKTOP_DIR when absolute, else $HOME/Desktop.
std::string desktopFolder();

} // namespace fenwright::collect
