#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace fenwright::package {

// The files beside a package's CSV file.
struct PackageFiles {
    std::filesystem::path csv;

    // The image folder: the CSV's name without its extension, beside it.
    std::filesystem::path imageFolder() const;
    // The copy of the previous file that saving a review keeps: NAME.csv.bak.
    std::filesystem::path backup() const;
    // The job's list of items it could not finish: NAME.csv.incomplete.
    std::filesystem::path incompleteMarks() const;
};

// What the job could not finish, by item id: the lines of an `.incomplete` file ("ITEMID<TAB>WHAT IT LACKS",
// GBK, CR LF; several lines of one item are joined by "、"). Lines without a TAB or an id are left out.
std::map<std::string, std::string> parseIncompleteMarks(std::string_view text);

// parseIncompleteMarks of the package's `.incomplete` file; empty when there is none.
std::map<std::string, std::string> readIncompleteMarks(const PackageFiles& files);

} // namespace fenwright::package
