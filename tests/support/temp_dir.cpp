/*
 * Creates a uniquely named folder under the system temporary folder, writes and reads files in it,
 * and removes it with its contents on destruction.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fenwright::testsupport {

TempDir::TempDir(const std::string& prefix) {
    // mkdtemp replaces the trailing XXXXXX in place, so after a successful call pattern holds the
    // created folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("TempDir: mkdtemp failed for " + pattern);
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TempDir::writeFile(const std::string& relativePath, const std::string& bytes) const {
    const std::filesystem::path file = m_path / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << bytes;
    // A stream that failed to open also fails the flush, so an unopenable file throws here too.
    if (!stream.flush()) {
        throw std::runtime_error("TempDir: cannot write " + file.string());
    }
    return file;
}

std::string TempDir::readFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    // A path that cannot be opened gives an empty range and thus an empty string.
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

} // namespace fenwright::testsupport
