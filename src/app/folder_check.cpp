/*
 * Tells whether a folder can take new files. stat must succeed and name a directory, and then a
 * probe file is created and removed again. Each failure's errno becomes text through
 * failureReason, and the refusal message joins that text with the folder's GBK name.
 */
#include "app/folder_check.h"

#include "app/file_io.h"
#include "text/edge_text.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fenwright::app {

namespace {

std::optional<std::string> reasonOf(int error) {
    return failureReason(std::error_code(error, std::system_category()));
}

// The process id plus a counter shared by all threads keeps checks running at the same time, here
// or in another process, off the same probe name.
std::filesystem::path probeNameIn(const std::filesystem::path& folder) {
    static std::atomic<unsigned> counter{0};
    return folder / (".fenwright-write-check-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
}

} // namespace

std::optional<std::string> folderWriteProblem(const std::filesystem::path& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) {
        return reasonOf(errno);
    }
    if (!S_ISDIR(status.st_mode)) {
        return reasonOf(ENOTDIR);
    }
    // permission bits say nothing of a read-only mount, a full quota or a root-owned folder: only a real file tells
    const std::filesystem::path probe = probeNameIn(folder);
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return reasonOf(errno);
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return std::nullopt;
}

std::string folderRefusalMessage(const std::filesystem::path& folder, const std::string& reason) {
    return "数据包保存文件夹无法写入：" + text::gbkFileName(folder) + " (" + reason + ")";
}

} // namespace fenwright::app
