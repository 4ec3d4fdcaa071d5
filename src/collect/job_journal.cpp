#include "collect/job_journal.h"

#include "app/file_io.h"
#include "text/edge_text.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>
#include <utility>

namespace fenwright::collect {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kJournalSuffix = ".journal";

// A new file's name reaches the disk only with its folder.
void syncFolderOf(const fs::path& file) {
    const int fd = ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::optional<std::string> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

} // namespace

std::string journalPathOf(const std::string& packagePath) {
    return packagePath + std::string(kJournalSuffix);
}

std::optional<FoundJournal> readJournal(const std::string& journalPath) {
    std::error_code error;
    const fs::path file = text::filePath(journalPath);
    if (!fs::is_regular_file(file, error)) {
        return std::nullopt;
    }
    const std::optional<std::string> bytes = readBytes(file);
    if (!bytes) {
        return std::nullopt;
    }
    DecodedJournal decoded = decodeJournal(*bytes);
    if (!decoded.header) {
        return std::nullopt;
    }
    FoundJournal found;
    found.path = journalPath;
    found.header = std::move(*decoded.header);
    found.entries = std::move(decoded.entries);
    found.validBytes = decoded.validBytes;
    found.tornTail = decoded.tornTail;
    return found;
}

std::optional<FoundJournal> findJournalIn(const std::string& folder, const std::string& listKey) {
    std::vector<std::string> names = folderEntries(folder);
    std::sort(names.begin(), names.end());
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (const std::string& name : names) {
        if (!name.ends_with(kJournalSuffix)) {
            continue;
        }
        std::optional<FoundJournal> found = readJournal(prefix + name);
        // a journal names its own package: one moved here from elsewhere is not this folder's
        if (found && found->header.listKey == listKey && journalPathOf(found->header.packagePath) == prefix + name) {
            return found;
        }
    }
    return std::nullopt;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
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

void removeEntriesExcept(const std::string& imageFolder, const std::set<std::string>& keep) {
    for (const std::string& name : folderEntries(imageFolder)) {
        if (keep.count(name) == 0) {
            std::error_code error;
            fs::remove_all(text::filePath(imageFolder + "/" + name), error);
        }
    }
}

JobJournal::JobJournal(std::string path, int fd, std::size_t size) : m_path(std::move(path)), m_fd(fd), m_size(size) {}

JobJournal::~JobJournal() {
    close();
}

std::unique_ptr<JobJournal> JobJournal::create(const std::string& path, const JournalHeader& header) {
    const fs::path file = text::filePath(path);
    const int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return nullptr;
    }
    const std::string bytes = encodeHeader(header);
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
    const int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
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
                                              const std::vector<std::string>& storedNames) {
    const std::string bytes = encodeEntry(itemNumber, record, storedNames);
    std::lock_guard lock(m_mutex);
    if (m_fd < 0) {
        return std::nullopt;
    }
    // the file was opened for appending: the entry lands at the end, which m_size tracks
    if (app::writeAll(m_fd, bytes) && ::fdatasync(m_fd) == 0) {
        const JournalSpot spot{m_size, bytes.size()};
        m_size += bytes.size();
        return spot;
    }
    // half an entry would hide the entries after it
    if (::ftruncate(m_fd, static_cast<off_t>(m_size)) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    return std::nullopt;
}

std::optional<JournalEntry> JobJournal::read(JournalSpot spot) const {
    std::string bytes(spot.size, '\0');
    std::lock_guard lock(m_mutex);
    if (m_fd < 0 || spot.offset + spot.size > m_size) {
        return std::nullopt;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(spot.offset + done));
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
        m_fd = -1;
    }
}

void JobJournal::remove() {
    close();
    std::error_code error;
    fs::remove(text::filePath(m_path), error);
}

} // namespace fenwright::collect
