#include "package/package_save.h"

#include "app/file_io.h"
#include "package/file_probe.h"
#include "package/picture_list.h"
#include "text/edge_text.h"

namespace fenwright::package {
namespace {

void addDescriptionFiles(std::string_view text, std::set<std::filesystem::path>& files) {
    for (std::size_t at = text.find("file://"); at != std::string_view::npos; at = text.find("file://", at + 1)) {
        const std::size_t end = text.find_first_of("\"' \t\r\n<>()", at);
        files.insert(pathOfFileAddress(text.substr(at, end == std::string_view::npos ? end : end - at)));
    }
}

void addMobileFiles(std::string_view text, std::set<std::filesystem::path>& files) {
    constexpr std::string_view kOpen = "<img>";
    for (std::size_t at = text.find(kOpen); at != std::string_view::npos; at = text.find(kOpen, at + 1)) {
        const std::size_t start = at + kOpen.size();
        const std::size_t end = text.find('<', start);
        const std::string_view source = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (source.empty() || source.substr(0, 8).find("://") != std::string_view::npos) {
            continue;
        }
        files.insert(text::filePath(source));
    }
}

// Whether path lies inside folder by its names alone (".." resolved), so a package cannot hand out other files.
bool liesInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // For example, with folder "imgs", the path "imgs/../x.tbi" normalizes to "x.tbi", whose
    // relative path starts with "..", so it is outside. The folder itself gives "." and is also
    // outside. An empty relative path, such as for different roots, is outside too.
    const std::filesystem::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

} // namespace

PackageSaveResult savePackage(const PackageDocument& document, const PackageFiles& files) {
    const app::FileContent previous = app::readFileBytes(files.csv);
    // A missing CSV is saved without a backup. A read failure stops the save before anything is
    // written.
    if (previous.state == app::FileReadState::failed) {
        return {false, "无法读取原来的数据包：" + text::gbkFileName(files.csv)};
    }
    if (previous.state == app::FileReadState::read) {
        // The backup is written before the package, so when it fails the package file is still
        // untouched.
        if (const std::error_code error = app::replaceFileAtomically(files.backup(), previous.bytes)) {
            return {false,
                    "无法写入备份文件：" + text::gbkFileName(files.backup()) + " (" + app::failureReason(error) + ")"};
        }
    }
    if (const std::error_code error = app::replaceFileAtomically(files.csv, document.text())) {
        return {false, "数据包写入失败：" + text::gbkFileName(files.csv) + " (" + app::failureReason(error) + ")"};
    }
    return {true, {}};
}

std::set<std::filesystem::path> filesOfRow(const PackageDocument& document, std::size_t row,
                                           const std::filesystem::path& imageFolder) {
    std::set<std::filesystem::path> files;
    for (const PictureEntry& entry : parsePictureList(document.field(row, "picture"))) {
        files.insert(imageFolder / text::filePath(entry.name + ".tbi"));
    }
    addDescriptionFiles(document.field(row, "description"), files);
    addMobileFiles(document.field(row, "wireless_desc"), files);
    return files;
}

std::vector<std::filesystem::path> filesOnlyOf(const PackageDocument& before, const std::vector<std::size_t>& removed,
                                               const std::filesystem::path& imageFolder) {
    // A set both deduplicates the removed indexes and makes the membership test below cheap.
    const std::set<std::size_t> gone(removed.begin(), removed.end());
    std::set<std::filesystem::path> candidates;
    for (const std::size_t row : gone) {
        for (const std::filesystem::path& file : filesOfRow(before, row, imageFolder)) {
            if (liesInside(file, imageFolder)) {
                candidates.insert(file);
            }
        }
    }
    // The scan stops early once every candidate has been claimed by a kept row.
    for (std::size_t row = 0; row < before.rowCount() && !candidates.empty(); ++row) {
        if (gone.contains(row)) {
            continue;
        }
        for (const std::filesystem::path& kept : filesOfRow(before, row, imageFolder)) {
            // Matching is by the paths exactly as filesOfRow builds them. Erasing a path that is
            // not a candidate does nothing.
            candidates.erase(kept);
        }
    }
    return {candidates.begin(), candidates.end()};
}

} // namespace fenwright::package
