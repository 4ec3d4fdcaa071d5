/*
 * Derives the paths that sit beside a package's CSV and reads the job's list of unfinished items.
 * The backup and marks paths add a suffix to the full file name, while the image folder drops the
 * extension. readIncompleteMarks loads the marks file with a size cap, and parseIncompleteMarks
 * folds its lines into one text per item id.
 */
#include "package/package_files.h"

#include "app/file_io.h"
#include "text/gbk_text.h"

namespace fenwright::package {
namespace {

// a job's list of unfinished items is small; anything far larger is not one
constexpr std::size_t kMaxMarksBytes = 64 * 1024 * 1024;

// The suffix goes after the whole name, extension included, so "a.csv" gives "a.csv.bak".
std::filesystem::path besideWith(const std::filesystem::path& csv, std::string_view suffix) {
    std::filesystem::path path = csv;
    path += std::string(suffix);
    return path;
}

} // namespace

std::filesystem::path PackageFiles::imageFolder() const {
    // For example "dir/a.csv" gives "dir/a".
    return csv.parent_path() / csv.stem();
}

std::filesystem::path PackageFiles::backup() const {
    return besideWith(csv, ".bak");
}

std::filesystem::path PackageFiles::incompleteMarks() const {
    return besideWith(csv, ".incomplete");
}

std::map<std::string, std::string> parseIncompleteMarks(std::string_view text) {
    std::map<std::string, std::string> marks;
    for (std::string line : text::splitText(text, "\n")) {
        // Dropping a trailing CR lets both CR LF and LF line ends parse.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t tab = line.find('\t');
        const std::string id = text::trimBlanks(line.substr(0, tab));
        // A line with no TAB would otherwise make its whole text the id, so it is skipped, as is a
        // line whose id trims to nothing.
        if (tab == std::string::npos || id.empty()) {
            continue;
        }
        std::string& lacks = marks[id];
        // Lines for the same id are joined in file order: "7<TAB>A" then "7<TAB>B" gives "A、B".
        lacks += (lacks.empty() ? "" : "、") + text::trimBlanks(line.substr(tab + 1));
    }
    return marks;
}

std::map<std::string, std::string> readIncompleteMarks(const PackageFiles& files) {
    const app::FileContent content = app::readFileBytes(files.incompleteMarks(), kMaxMarksBytes);
    // Any state other than read, a missing file included, gives an empty map.
    if (content.state != app::FileReadState::read) {
        return {};
    }
    return parseIncompleteMarks(content.bytes);
}

} // namespace fenwright::package
