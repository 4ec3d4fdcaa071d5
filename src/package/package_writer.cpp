#include "package/package_writer.h"

#include "app/file_io.h"
#include "package/package_header.h"
#include "package/row_builder.h"
#include "web/edge_text.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace fenwright::package {
namespace {

std::string failure(const std::string& what, int error) {
    return "数据包写入失败：" + what + " (" + std::strerror(error) + ")";
}

} // namespace

std::string packageContent(const std::vector<model::ItemRecord>& records, model::PackageLayout layout,
                           std::string_view mallItemHost) {
    std::string content = packageHeader(layout);
    for (const model::ItemRecord& record : records) {
        content += buildRow(record, layout, mallItemHost);
    }
    return content;
}

PackageWriteResult writePackage(const std::vector<model::ItemRecord>& records, model::PackageLayout layout,
                                std::string_view mallItemHost, const std::string& packagePath) {
    return writePackageBytes(packageContent(records, layout, mallItemHost), packagePath);
}

PackageWriteResult writePackageBytes(std::string_view content, const std::string& packagePath) {
    static std::atomic<unsigned> counter{0};
    const std::string target = web::filePath(packagePath).string();
    if (target.empty()) {
        return {false, "数据包写入失败：保存路径为空"};
    }
    const std::string temporary =
        target + ".part" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return {false, failure(packagePath, errno)};
    }
    const bool ok = app::writeAll(fd, content) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !ok) {
        ::unlink(temporary.c_str());
        return {false, failure(packagePath, ok ? errno : writeError)};
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        return {false, failure(packagePath, renameError)};
    }
    return {true, {}};
}

} // namespace fenwright::package
