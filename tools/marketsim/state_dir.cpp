/*
 * Opens a given folder, created but never removed, or a fresh temporary one that it owns and
 * deletes with its contents on destruction. write places whole files in it.
 */
#include "marketsim/state_dir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace marketsim {

StateDir::~StateDir() {
    if (m_owned) {
        // The error_code overload keeps removal failures from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
}

void StateDir::open(const std::filesystem::path& folder) {
    if (!folder.empty()) {
        std::filesystem::create_directories(folder);
        m_path = folder;
        return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "marketsim-XXXXXX").string();
    // mkdtemp rewrites the X's in place, so it needs the string's writable buffer.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("marketsim: cannot create a temporary folder");
    }
    m_path = pattern;
    m_owned = true;
}

void StateDir::write(const std::string& name, const std::string& content) const {
    std::ofstream file(m_path / name, std::ios::binary | std::ios::trunc);
    file << content;
    if (!file.flush()) {
        throw std::runtime_error("marketsim: cannot write " + (m_path / name).string());
    }
}

} // namespace marketsim
