#pragma once

#include <string>
#include <vector>

// A small ZIP writer for the vendor's archives, able to write the entries a careless or hostile archive holds.
namespace marketsim {

struct ZipEntry {
    std::string name;
    std::string bytes;
    bool symlink = false; // a Unix symbolic link whose target is `bytes`
};

// The archive of the entries, each deflated, with a central directory.
std::string zipArchive(const std::vector<ZipEntry>& entries);

} // namespace marketsim
