#pragma once

#include <filesystem>
#include <string>

namespace fenwright::testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it at the end of the scope.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "fenwright-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // path() / name
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    // Writes bytes to a file below the folder, creating its parent folders; returns its path.
    std::filesystem::path writeFile(const std::string& relativePath, const std::string& bytes) const;
    // The bytes of a file below the folder (or any path); empty when it cannot be read.
    static std::string readFile(const std::filesystem::path& path);

private:
    std::filesystem::path m_path;
};

} // namespace fenwright::testsupport
