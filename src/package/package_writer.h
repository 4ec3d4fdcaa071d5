#pragma once

#include "model/item_record.h"
#include "model/package_layout.h"

#include <string>
#include <string_view>
#include <vector>

namespace fenwright::package {

struct PackageWriteResult {
    bool written = false;
    std::string error; // GBK, for the log and the user when not written
};

// Writes the data package: the layout's header, then one row per record in the order given, GBK bytes as they
// are; `mallItemHost` is the mall item host setting for the 4.X link column. `packagePath` is GBK text, in a folder
// that exists. The file is replaced in one step (app::replaceFileAtomically), so a crash or a full disk never
// leaves half a CSV under the package's name; through a symbolic link, the link's target is replaced and keeps its
// permissions. A failure's error reads "数据包写入失败：PATH (CAUSE)".
PackageWriteResult writePackage(const std::vector<model::ItemRecord>& records, model::PackageLayout layout,
                                std::string_view mallItemHost, const std::string& packagePath);

// Writes package bytes made of packageHeader and buildRow (a job that streams its rows) as writePackage does.
PackageWriteResult writePackageBytes(std::string_view content, const std::string& packagePath);

// The file content writePackage produces.
std::string packageContent(const std::vector<model::ItemRecord>& records, model::PackageLayout layout,
                           std::string_view mallItemHost);

} // namespace fenwright::package
