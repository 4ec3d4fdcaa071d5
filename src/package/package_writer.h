#pragma once

#include "model/package_layout.h"

#include <string>

namespace fenwright::package {

struct PackageWriteResult {
    bool written = false;
    std::string error; // GBK, for the log and the user when not written
};

// Writes the data package: the layout's header, then `rowsText` with every "|*|" turned into a double quote,
// GBK bytes as they are. `packagePath` is GBK text. The bytes go to a temporary file beside the target that is
// renamed into place, so a crash or a full disk never leaves half a CSV under the package's name.
PackageWriteResult writePackage(const std::string& rowsText, model::PackageLayout layout,
                                const std::string& packagePath);

// The file content writePackage produces.
std::string packageContent(const std::string& rowsText, model::PackageLayout layout);

} // namespace fenwright::package
