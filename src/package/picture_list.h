#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fenwright::package {

// One entry of the `picture` column: "name:kind:position:" and, for a sales-property picture, its "pid:vid",
// ending in "|;". The name is the ".tbi" file's name in the image folder, without the extension.
struct PictureEntry {
    std::string name;
    std::string kind;
    std::string position;
    std::string propertyValue; // "pid:vid" of a sales-property picture; empty for a main picture

    bool isMain() const { return propertyValue.empty(); }
};

// The entries of a `picture` text, in order; empty pieces are left out.
std::vector<PictureEntry> parsePictureList(std::string_view picture);

} // namespace fenwright::package
