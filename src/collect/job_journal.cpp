/*
 * Keeps a durable record of a job's finished items in an append-only file beside the package, and
 * reads it back. create writes and syncs the header into a new file; reopen cuts an existing one
 * to its validBytes. After either, append, appendMark and markFinished write under m_mutex, with
 * m_size tracking the end of the whole entries so a failed write can be truncated away, and read
 * fetches one entry by its JournalSpot with pread. The free functions find a journal for a folder
 * and list key, and remove what a job created in its image folder without following a name out of
 * it.
 */
#include "collect/job_journal.h"

#include "app/file_io.h"
#include "text/edge_text.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fenwright::collect {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kJournalSuffix = ".journal";

// A new file's name reaches the disk only with its folder.
void syncFolderOf(const fs::path& file) {
    // An empty parent means a bare file name in the working folder, so "." is synced; if the
    // folder cannot be opened the sync is skipped.
    const int fd = ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The bytes of a regular file, opened without following a link and without waiting for a FIFO's writer;
// otherwise why not.
std::optional<std::string> readOwnFile(const fs::path& file, std::string& problem) {
    // O_NOFOLLOW makes a symbolic link fail with ELOOP and O_NONBLOCK keeps the open from blocking
    // on a FIFO with no writer; the fstat check below then rejects anything that is not a regular
    // file.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = errno == ELOOP ? "是符号链接" : "无法读取";
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        problem = "不是普通文件";
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ::close(fd);
            problem = "无法读取";
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

bool isRegularFile(const fs::path& file) {
    struct stat status {};
    return ::lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// A name of the image folder: one entry, never a path that leads out of it ("a/b" is an item folder's file).
bool isOwnName(const std::string& name) {
    if (name.empty() || name.front() == '/') {
        return false;
    }
    // Checks each slash-separated part, including the one after the last slash: "a/b" passes,
    // while "a//b", "a/" and "a/../b" fail on an empty or dot part.
    for (std::size_t at = 0; at <= name.size();) {
        const std::size_t end = std::min(name.find('/', at), name.size());
        const std::string_view part = std::string_view(name).substr(at, end - at);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        at = end + 1;
    }
    return true;
}

} // namespace

std::string journalPathOf(const std::string& packagePath) {
    return packagePath + std::string(kJournalSuffix);
}

std::optional<FoundJournal> readJournal(const std::string& journalPath) {
    const fs::path file = text::filePath(journalPath);
    // nothing there, or no folder to hold it (a file stands where the package's folder should be)
    struct stat status {};
    // lstat looks at the link itself, so a dangling link or a FIFO still counts as something there
    // and yields a FoundJournal with a problem instead of nullopt.
    if (::lstat(file.c_str(), &status) != 0) {
        return std::nullopt;
    }
    FoundJournal found;
    found.path = journalPath;
    const std::optional<std::string> bytes = readOwnFile(file, found.problem);
    if (!bytes) {
        // An unreadable journal still comes back with its path and problem, so the caller can tell
        // it from no journal at all and leave it alone.
        return found;
    }
    DecodedJournal decoded = decodeJournal(*bytes);
    if (!decoded.header) {
        found.problem = decoded.problem;
        return found;
    }
    found.header = std::move(*decoded.header);
    found.entries = std::move(decoded.entries);
    found.created = std::move(decoded.created);
    found.finished = decoded.finished;
    found.validBytes = decoded.validBytes;
    found.tornTail = decoded.tornTail;
    return found;
}

std::optional<FoundJournal> findJournalIn(const std::string& folder, const std::string& listKey) {
    std::vector<std::string> names = folderEntries(folder);
    // Sorting makes the first match by name win, whatever order the directory lists its entries
    // in.
    std::sort(names.begin(), names.end());
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (const std::string& name : names) {
        if (!name.ends_with(kJournalSuffix)) {
            continue;
        }
        std::optional<FoundJournal> found = readJournal(prefix + name);
        // a journal names its own package: one moved here from elsewhere is not this folder's
        if (found && found->readable() && found->header.listKey == listKey &&
            journalPathOf(found->header.packagePath) == prefix + name) {
            return found;
        }
    }
    return std::nullopt;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened, or an error midway, ends the loop and returns the names
    // gathered so far.
    for (fs::directory_iterator it(text::filePath(folder), error), end; !error && it != end; it.increment(error)) {
        names.push_back(text::gbkFileName(it->path().filename()));
    }
    return names;
}

void removeEntries(const std::string& imageFolder, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        // a name is one entry of the folder, never a path that leads out of it
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
            continue;
        }
        std::error_code error;
        fs::remove_all(text::filePath(imageFolder + "/" + name), error);
    }
}

void removeCreated(const std::string& imageFolder, const std::vector<std::string>& created,
                   const std::set<std::string>& keep) {
    bool ownFolder = false;
    for (const std::string& name : created) {
        // An empty name marks the folder itself as created by the job; isOwnName rejects it, so it
        // is never removed as an entry.
        ownFolder = ownFolder || name.empty();
        // A kept name protects its whole subtree: with keep holding "a", both "a" and "a/b" stay.
        if (!isOwnName(name) || keep.contains(name) || keep.contains(name.substr(0, name.find('/')))) {
            continue;
        }
        std::error_code error;
        fs::remove_all(text::filePath(imageFolder + "/" + name), error);
    }
    if (ownFolder) {
        std::error_code error;
        // fs::remove deletes a folder only when it is empty, so anything not removed above keeps
        // it in place.
        fs::remove(text::filePath(imageFolder), error); // only when empty: nothing of anyone else's goes
    }
}

JobJournal::JobJournal(std::string path, int fd, std::size_t size) : m_path(std::move(path)), m_fd(fd), m_size(size) {}

JobJournal::~JobJournal() {
    close();
}

std::unique_ptr<JobJournal> JobJournal::create(const std::string& path, const JournalHeader& header) {
    const fs::path file = text::filePath(path);
    // Only a regular file is removed; a link, FIFO or folder stays and makes the O_EXCL open below
    // fail.
    if (isRegularFile(file)) {
        std::error_code error;
        fs::remove(file, error);
    }
    // a name taken meanwhile, or a link left there, makes no journal rather than one written through it
    const int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return nullptr;
    }
    const std::string bytes = encodeHeader(header);
    // If the header cannot be written and synced, the half-made file is removed so no headerless
    // journal is left for a later run.
    if (!app::writeAll(fd, bytes) || ::fsync(fd) != 0) {
        ::close(fd);
        std::error_code error;
        fs::remove(file, error);
        return nullptr;
    }
    syncFolderOf(file);
    return std::unique_ptr<JobJournal>(new JobJournal(path, fd, bytes.size()));
}

std::unique_ptr<JobJournal> JobJournal::reopen(const FoundJournal& found) {
    const fs::path file = text::filePath(found.path);
    const int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // a torn entry at the end would hide every entry appended after it
    if (::ftruncate(fd, static_cast<off_t>(found.validBytes)) != 0 || ::fsync(fd) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<JobJournal>(new JobJournal(found.path, fd, found.validBytes));
}

std::optional<JournalSpot> JobJournal::append(int itemNumber, const model::ItemRecord& record,
                                              const std::vector<std::string>& storedNames,
                                              const std::vector<MissingDatum>& missing) {
    const std::string bytes = encodeEntry(itemNumber, record, storedNames, missing);
    std::lock_guard lock(m_mutex);
    if (m_fd < 0) {
        return std::nullopt;
    }
    // the file was opened for appending: the entry lands at the end, which m_size tracks
    if (app::writeAll(m_fd, bytes) && ::fdatasync(m_fd) == 0) {
        // The spot is the entry's start and length: with m_size 120 and a 40-byte entry it is
        // {120, 40}, and m_size becomes 160.
        const JournalSpot spot{m_size, bytes.size()};
        m_size += bytes.size();
        return spot;
    }
    // half an entry would hide the entries after it
    if (::ftruncate(m_fd, static_cast<off_t>(m_size)) != 0) {
        ::close(m_fd);
        // When even the truncation fails the journal closes, so later appends and reads return
        // none instead of writing after a partial entry.
        m_fd = -1;
    }
    return std::nullopt;
}

void JobJournal::noteCreated(const std::string& name) {
    appendMark(encodeCreated(name));
}

void JobJournal::noteDropped(const std::string& itemId) {
    appendMark(encodeDropped(itemId));
}

void JobJournal::appendMark(const std::string& bytes) {
    std::lock_guard lock(m_mutex);
    // Marks are written without fdatasync; on a failed write the file is cut back to m_size, and
    // if that fails too the journal closes as in append.
    if (m_fd >= 0 && app::writeAll(m_fd, bytes)) {
        m_size += bytes.size();
    } else if (m_fd >= 0 && ::ftruncate(m_fd, static_cast<off_t>(m_size)) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool JobJournal::markFinished() {
    const std::string bytes = encodeFinished();
    std::lock_guard lock(m_mutex);
    if (m_fd >= 0 && app::writeAll(m_fd, bytes) && ::fdatasync(m_fd) == 0) {
        m_size += bytes.size();
        return true;
    }
    return false;
}

std::optional<JournalEntry> JobJournal::read(JournalSpot spot) const {
    // A spot reaching past m_size is refused, so only entries already appended whole are read.
    std::string bytes(spot.size, '\0');
    std::lock_guard lock(m_mutex);
    if (m_fd < 0 || spot.offset + spot.size > m_size) {
        return std::nullopt;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(spot.offset + done));
        // pread may return short or be interrupted: EINTR is retried and the loop continues after
        // the bytes already read, while zero or an error gives none.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return std::nullopt;
        }
        done += static_cast<std::size_t>(got);
    }
    std::optional<JournalEntry> entry = decodeEntryFrame(bytes);
    if (entry) {
        entry->offset = spot.offset;
    }
    return entry;
}

void JobJournal::close() {
    std::lock_guard lock(m_mutex);
    if (m_fd >= 0) {
        ::close(m_fd);
        // m_fd of -1 marks the journal closed; every writer and read checks it, so close may run
        // twice, as it does when the destructor follows remove.
        m_fd = -1;
    }
}

void JobJournal::remove() {
    close();
    std::error_code error;
    fs::remove(text::filePath(m_path), error);
}

} // namespace fenwright::collect
