/*
 * Reads and writes a small sectioned text file that holds an item source address and key and
 * secret pairs, keeping it readable by its owner only. Loading first narrows a file that group or
 * others may read, then parses it line by line under the current section. Saving renders the whole
 * file and writes it through a temporary file that is flushed and then renamed over the target.
 * Creating the template links the temporary into place instead, so an existing file is never
 * overwritten.
 */
#include "collect/credentials_file.h"

#include "app/file_io.h"
#include "text/gbk_text.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fenwright::collect {
namespace {

// Applied at open and again by fchmod, because open's mode is reduced by the umask and does not
// apply when the temporary already exists.
constexpr mode_t kOwnerOnly = 0600;
// a few keys and one address; anything far larger is not this file
constexpr std::size_t kMaxFileBytes = 1024 * 1024;

// The comment line starts with ';', which the loader skips, so this template loads as an empty
// address and no credentials.
constexpr const char* kTemplate = "; Item source credentials: one line credential=appKey,appSecret per entry.\r\n"
                                  "[SOURCE]\r\n"
                                  "itemSourceAddress=\r\n"
                                  "[CREDENTIALS]\r\n";

std::string render(const SourceSettings& settings) {
    std::string text = "[SOURCE]\r\nitemSourceAddress=" + settings.itemSourceAddress + "\r\n[CREDENTIALS]\r\n";
    for (const ApiCredential& credential : settings.apiCredentials) {
        text += "credential=" + credential.appKey + "," + credential.appSecret + "\r\n";
    }
    return text;
}

bool writeOwnerOnly(const std::filesystem::path& file, const std::string& content, bool replace) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    // The process id keeps two processes that write the same file from sharing one temporary.
    const std::string temporary = file.string() + ".tmp" + std::to_string(::getpid());
    // O_NOFOLLOW refuses to open through a symbolic link at this path, and O_TRUNC empties a
    // temporary left over from an earlier run.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, kOwnerOnly);
    if (fd < 0) {
        return false;
    }
    bool ok = ::fchmod(fd, kOwnerOnly) == 0;
    // Repeats until every byte is written; EINTR retries, and a zero or negative result ends the
    // loop as a failure.
    for (std::size_t done = 0; ok && done < content.size();) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    // The data reaches the disk before the file takes its final name.
    ok = ok && ::fsync(fd) == 0;
    // Close runs even after a failed write, and its own failure also fails the result.
    ok = ::close(fd) == 0 && ok;
    // without replace, link() refuses an existing file, so a file made meanwhile is never overwritten
    ok =
        ok && (replace ? ::rename(temporary.c_str(), file.c_str()) == 0 : ::link(temporary.c_str(), file.c_str()) == 0);
    // After a link the temporary is a second name for the same file, so it is dropped; after a
    // successful rename it no longer exists; after any failure it is removed.
    if (!replace || !ok) {
        ::unlink(temporary.c_str());
    }
    return ok;
}

} // namespace

SourceSettings loadSourceSettings(const std::filesystem::path& file) {
    SourceSettings settings;
    struct stat info {};
    // Only the group and other bits are checked; the chmod result is not checked, and reading goes
    // on either way.
    if (::stat(file.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
        ::chmod(file.c_str(), kOwnerOnly);
    }
    // Anything but a full read gives default settings: an empty address and no credentials.
    const app::FileContent content = app::readFileBytes(file, kMaxFileBytes);
    if (content.state != app::FileReadState::read) {
        return settings;
    }
    std::string section;
    for (std::string line : text::splitText(text::replaceAll(content.bytes, "\r\n", "\n"), "\n")) {
        line = text::trimBlanks(line);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // The whole bracketed line is lowercased, so "[Source]" matches "[source]".
            section = text::asciiLower(line);
            continue;
        }
        // Splits at the first '=', so a value may itself contain '='.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = text::asciiLower(text::trimBlanks(line.substr(0, equals)));
        const std::string value = text::trimBlanks(line.substr(equals + 1));
        if (section == "[source]" && key == "itemsourceaddress") {
            settings.itemSourceAddress = value;
        } else if (section == "[credentials]" && key == "credential") {
            // Splits at the first comma: "k,a,b" gives key "k" and secret "a,b". A line without a
            // comma is skipped, and a later address line replaces an earlier one.
            const std::size_t comma = value.find(',');
            if (comma != std::string::npos) {
                settings.apiCredentials.push_back(
                    {text::trimBlanks(value.substr(0, comma)), text::trimBlanks(value.substr(comma + 1))});
            }
        }
    }
    return settings;
}

bool saveSourceSettings(const std::filesystem::path& file, const SourceSettings& settings) {
    return writeOwnerOnly(file, render(settings), true);
}

bool ensureSourceSettingsFile(const std::filesystem::path& file) {
    // Any existing entry counts as present, even one that cannot be read.
    if (::access(file.c_str(), F_OK) == 0) {
        return true;
    }
    // A failed link still succeeds when another process created the file in the meantime.
    return writeOwnerOnly(file, kTemplate, false) || ::access(file.c_str(), F_OK) == 0;
}

} // namespace fenwright::collect
