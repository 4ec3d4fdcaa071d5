#include "app/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fenwright::app {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kFileMode = 0644;

bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Writes content into a fresh temporary file in path's folder; returns its name, or empty on failure.
fs::path writeTemporaryBeside(const fs::path& path, std::string_view content) {
    std::error_code ec;
    const fs::path folder = path.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) {
            return {};
        }
    }
    std::string pattern = (folder / (path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return {};
    }
    const bool ok = ::fchmod(fd, kFileMode) == 0 && writeAll(fd, content) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) {
        ::unlink(pattern.c_str());
        return {};
    }
    return pattern;
}

} // namespace

FileContent readFileBytes(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) {
        return {FileReadState::missing, {}};
    }
    if (ec || !fs::is_regular_file(status)) {
        return {FileReadState::failed, {}};
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad() || !in.is_open()) {
        return {FileReadState::failed, {}};
    }
    return {FileReadState::read, std::move(bytes)};
}

bool writeFileAtomically(const fs::path& path, std::string_view content) {
    const fs::path temporary = writeTemporaryBeside(path, content);
    if (temporary.empty()) {
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

CreateResult createFileIfMissing(const fs::path& path, std::string_view content) {
    std::error_code ec;
    if (fs::symlink_status(path, ec).type() != fs::file_type::not_found) {
        return ec ? CreateResult::failed : CreateResult::exists;
    }
    const fs::path temporary = writeTemporaryBeside(path, content);
    if (temporary.empty()) {
        return CreateResult::failed;
    }
    // link() refuses to replace an existing name, so a file created meanwhile by someone else is kept.
    const int linked = ::link(temporary.c_str(), path.c_str());
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked == 0) {
        return CreateResult::created;
    }
    return linkError == EEXIST ? CreateResult::exists : CreateResult::failed;
}

} // namespace fenwright::app
