/*
 * Makes a unique folder under the system temporary folder for each TempFolder, removes it with
 * everything in it when the object is destroyed, and offers reads and writes of whole files as raw
 * bytes.
 */
#include "temp_folder.h"

#include <fstream>
#include <stdexcept>
#include <stdlib.h>

namespace fenwright::app::test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fenwright-app-XXXXXX").string();
    // mkdtemp replaces the six X characters in place inside the string's buffer, so on success
    // pattern holds the path of the folder it created.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code form keeps the destructor from throwing; a folder that cannot be removed is
    // left behind without an error.
    std::filesystem::remove_all(m_path, ec);
}

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The iterators copy every byte to end of file; a file that cannot be opened gives an empty
    // string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    // Parent folders are created first, so a write to a path under a new folder still succeeds.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace fenwright::app::test
