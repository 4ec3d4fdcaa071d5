#include "app/file_io.h"

#include "text/encoding.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fenwright::app {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kFileMode = 0644;
constexpr std::string_view kTemporaryMark = ".part";
constexpr int kMaxLinkHops = 40; // the system's own limit

// errno as an error; a failed call that left errno unset still counts as a failure
std::error_code lastError() {
    return errno != 0 ? std::error_code(errno, std::system_category()) : std::make_error_code(std::errc::io_error);
}

// A path, or why there is none.
struct FoundPath {
    fs::path path;
    std::error_code error;
};

// The file a write lands in: symbolic links are followed to their end, so a link stays a link, also one whose
// target does not exist yet. A link that cannot be followed (a loop) is an error rather than a name to write over.
FoundPath writeTarget(const fs::path& path) {
    fs::path at = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        std::error_code error;
        if (fs::symlink_status(at, error).type() != fs::file_type::symlink) {
            return {at, {}};
        }
        const fs::path next = fs::read_symlink(at, error);
        if (error) {
            return {{}, error};
        }
        // a relative target counts from the link's own folder
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return {{}, std::make_error_code(std::errc::too_many_symbolic_link_levels)};
}

// The mode the new file gets: the old file's permission bits when there is one.
mode_t modeFor(const fs::path& target) {
    struct stat old {};
    return ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : kFileMode;
}

std::error_code makeParentFolders(const fs::path& path) {
    std::error_code error;
    const fs::path folder = path.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, error);
    }
    return error;
}

// Writes content into a fresh temporary file in path's folder and returns its name.
FoundPath writeTemporaryBeside(const fs::path& path, std::string_view content, mode_t mode) {
    const fs::path temporary = temporaryNameFor(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return {{}, lastError()};
    }
    std::error_code error;
    if (::fchmod(fd, mode) != 0 || !writeAll(fd, content) || ::fsync(fd) != 0) {
        error = lastError();
    }
    if (::close(fd) != 0 && !error) {
        error = lastError();
    }
    if (error) {
        ::unlink(temporary.c_str());
        return {{}, error};
    }
    return {temporary, {}};
}

// The process id in a name of temporaryNameFor's form, or 0 when the name is not of that form.
pid_t writerOf(const std::string& name) {
    const std::size_t part = name.rfind(kTemporaryMark);
    if (part == std::string::npos || part == 0) {
        return 0;
    }
    const std::string tail = name.substr(part + kTemporaryMark.size());
    const std::size_t dash = tail.find('-');
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (dash == std::string::npos || !digits(std::string_view(tail).substr(0, dash)) ||
        !digits(std::string_view(tail).substr(dash + 1))) {
        return 0;
    }
    return static_cast<pid_t>(std::stol(tail.substr(0, dash)));
}

} // namespace

FileContent readFileBytes(const fs::path& path, std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO put in the file's place must not wait for a writer; only a regular file is read
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {errno == ENOENT ? FileReadState::missing : FileReadState::failed, {}};
    }
    struct stat info {};
    FileContent content{FileReadState::failed, {}};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) <= maxBytes) {
        content.bytes.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0 || content.bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
                content.bytes.clear();
                break;
            }
            if (got == 0) {
                content.state = FileReadState::read;
                break;
            }
            content.bytes.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return content;
}

fs::path temporaryNameFor(const fs::path& path) {
    static std::atomic<unsigned> counter{0};
    fs::path name = path;
    name += std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    return name;
}

std::size_t removeStaleTemporaries(const fs::path& folder) {
    std::size_t removed = 0;
    std::error_code ec;
    for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
        const pid_t writer = writerOf(entry->path().filename().string());
        // a writer that still runs may be about to rename its file into place
        if (writer <= 0 || writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH) {
            continue;
        }
        std::error_code typeError;
        if (entry->is_regular_file(typeError) && fs::remove(entry->path(), typeError)) {
            ++removed;
        }
    }
    return removed;
}

std::error_code replaceFileAtomically(const fs::path& path, std::string_view content, ParentFolders folders) {
    const FoundPath target = writeTarget(path);
    if (target.error) {
        return target.error;
    }
    if (folders == ParentFolders::create) {
        if (const std::error_code error = makeParentFolders(target.path)) {
            return error;
        }
    }
    const FoundPath temporary = writeTemporaryBeside(target.path, content, modeFor(target.path));
    if (temporary.error) {
        return temporary.error;
    }
    if (::rename(temporary.path.c_str(), target.path.c_str()) != 0) {
        const std::error_code error = lastError();
        ::unlink(temporary.path.c_str());
        return error;
    }
    return {};
}

std::string failureReason(const std::error_code& error) {
    return text::utf8ToGbk(error.message());
}

CreateResult createFileIfMissing(const fs::path& path, std::string_view content) {
    std::error_code ec;
    if (fs::symlink_status(path, ec).type() != fs::file_type::not_found) {
        return ec ? CreateResult::failed : CreateResult::exists;
    }
    if (makeParentFolders(path)) {
        return CreateResult::failed;
    }
    const FoundPath temporary = writeTemporaryBeside(path, content, kFileMode);
    if (temporary.error) {
        return CreateResult::failed;
    }
    // link() refuses to replace an existing name, so a file created meanwhile by someone else is kept.
    const int linked = ::link(temporary.path.c_str(), path.c_str());
    const int linkError = errno;
    ::unlink(temporary.path.c_str());
    if (linked == 0) {
        return CreateResult::created;
    }
    return linkError == EEXIST ? CreateResult::exists : CreateResult::failed;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace fenwright::app
