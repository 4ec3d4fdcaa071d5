#pragma once

#include <filesystem>
#include <string>

// The folder where the simulator leaves files for its clients (the CA certificate); a fresh temporary folder,
// removed again at the end, when none is given.
namespace marketsim {

class StateDir {
public:
    StateDir() = default;
    ~StateDir();
    StateDir(const StateDir&) = delete;
    StateDir& operator=(const StateDir&) = delete;

    // Uses `folder` (created when missing) or, when it is empty, a new temporary folder; throws on failure.
    void open(const std::filesystem::path& folder);
    // Writes a file into the folder, replacing it; throws on failure.
    void write(const std::string& name, const std::string& content) const;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    bool m_owned = false;
};

} // namespace marketsim
