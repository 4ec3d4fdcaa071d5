// The package reader on any bytes: what it takes as a package it writes back byte for byte, and what it refuses
// it names in one message. The seeds' Chinese headers are UTF-8: clang, which builds the fuzz targets, keeps
// narrow literals in UTF-8, so that is the header this build's reader looks for.
#include "package/package_reader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const fenwright::package::PackageReadResult read = fenwright::package::readPackageText(text);
    if (read.document ? read.document->text() != text : read.error.empty()) {
        std::abort();
    }
    return 0;
}
