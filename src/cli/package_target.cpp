/*
 * Decides whether a package may be written to a path by comparing resolved paths. It refuses the
 * list file, the options folder or anything under it, and an existing file that is not regular.
 * Unless forced, it also refuses an existing file whose first bytes match neither package layout's
 * header line.
 */
#include "cli/package_target.h"

#include "package/package_header.h"
#include "text/edge_text.h"

#include <fstream>
#include <system_error>

namespace fenwright::cli {

namespace fs = std::filesystem;

namespace {

fs::path resolved(const fs::path& path) {
    std::error_code error;
    fs::path full = fs::weakly_canonical(fs::absolute(path, error), error);
    // On any error the path is used as given, so the comparisons fall back to the unresolved form.
    return error ? path : full;
}

bool isInside(const fs::path& path, const fs::path& folder) {
    auto at = path.begin();
    for (const fs::path& part : folder) {
        if (at == path.end() || *at != part) {
            return false;
        }
        ++at;
    }
    // Needs a component left after the folder's own, so the folder itself is not inside; the
    // caller checks for equality separately.
    return at != path.end();
}

std::string firstHeaderLine(model::PackageLayout layout) {
    const std::string header = package::packageHeader(layout);
    return header.substr(0, header.find("\r\n"));
}

bool beginsWithPackageHeader(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Only the first 4096 bytes are read; for a shorter file, gcount shrinks the buffer to what
    // was read.
    std::string start(4096, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(in.gcount()));
    for (const model::PackageLayout layout : {model::PackageLayout::Assistant4, model::PackageLayout::Assistant5}) {
        const std::string line = firstHeaderLine(layout);
        // An empty header line would match every file, so it never counts as a match.
        if (!line.empty() && start.starts_with(line)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<std::string> packageTargetRefusal(const fs::path& target, const fs::path& listFile,
                                                const fs::path& dataFolder, bool force) {
    const fs::path full = resolved(target);
    const fs::path options = resolved(dataFolder / "options");
    if (full == resolved(listFile)) {
        return "--out " + text::gbkFileName(target) + " is the list file";
    }
    if (full == options || isInside(full, options)) {
        return "--out " + text::gbkFileName(target) + " is inside the settings folder " + text::gbkFileName(options);
    }
    std::error_code error;
    const fs::file_status status = fs::status(full, error);
    // A path that does not exist may be written. Another status error leaves a type that is not a
    // regular file, so the check below refuses it.
    if (status.type() == fs::file_type::not_found) {
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        return "--out " + text::gbkFileName(target) + " is not a regular file";
    }
    if (!force && !beginsWithPackageHeader(full)) {
        return "--out " + text::gbkFileName(target) + " exists and is not a data package; add --force to replace it";
    }
    return std::nullopt;
}

} // namespace fenwright::cli
