/*
 * Answers what the package review asks of files on disk: whether a picture file exists and begins
 * with a known picture signature, whether a path is a regular file, and which local path a "file:"
 * address names. probePicture uses POSIX calls so it can refuse anything but a regular file before
 * reading; the other two use std::filesystem.
 */
#include "package/file_probe.h"

#include <array>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fenwright::package {
namespace {

// The size check comes first, so memcmp never reads past the bytes actually read.
bool startsWith(const unsigned char* bytes, std::size_t size, std::string_view prefix, std::size_t at = 0) {
    return size >= at + prefix.size() && std::memcmp(bytes + at, prefix.data(), prefix.size()) == 0;
}

bool looksLikePicture(const unsigned char* bytes, std::size_t size) {
    // The WebP mark sits at offset 8 inside its RIFF header, which is why twelve bytes are read.
    return startsWith(bytes, size, "\xFF\xD8\xFF") || startsWith(bytes, size, "\x89PNG\r\n\x1A\n") ||
           startsWith(bytes, size, "GIF87a") || startsWith(bytes, size, "GIF89a") || startsWith(bytes, size, "BM") ||
           (startsWith(bytes, size, "RIFF") && startsWith(bytes, size, "WEBP", 8));
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

FileState probePicture(const std::filesystem::path& path) {
    // never waits on a FIFO or a device that a hostile package names
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return FileState::missing;
    }
    struct stat status {};
    std::array<unsigned char, 12> head{};
    ssize_t got = -1;
    // fstat is run on the open descriptor, so the file checked is the one read; a directory or
    // device gets no read at all.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        got = ::read(fd, head.data(), head.size());
    }
    ::close(fd);
    // When fstat fails, status stays zeroed, and a zero mode is not a regular file, so that case
    // also counts as missing.
    if (!S_ISREG(status.st_mode)) {
        return FileState::missing;
    }
    // An empty file or a failed read leaves got at 0 or -1 and counts as not an image.
    return got > 0 && looksLikePicture(head.data(), static_cast<std::size_t>(got)) ? FileState::image
                                                                                   : FileState::notAnImage;
}

bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::filesystem::path pathOfFileAddress(std::string_view address) {
    constexpr std::string_view kScheme = "file://";
    if (address.substr(0, kScheme.size()) == kScheme) {
        address.remove_prefix(kScheme.size());
        // "file://host/path": the host ends at the next slash; "file:///path" has none
        const std::size_t slash = address.find('/');
        address.remove_prefix(slash == std::string_view::npos ? address.size() : slash);
    }
    std::string decoded;
    for (std::size_t i = 0; i < address.size(); ++i) {
        // A "%" without two hex digits after it is kept as it is: "%41" gives "A", a trailing "%4"
        // stays literal.
        if (address[i] == '%' && i + 2 < address.size() && hexValue(address[i + 1]) >= 0 &&
            hexValue(address[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(address[i + 1]) * 16 + hexValue(address[i + 2]));
            i += 2;
        } else {
            decoded += address[i];
        }
    }
    return std::filesystem::u8path(decoded);
}

} // namespace fenwright::package
