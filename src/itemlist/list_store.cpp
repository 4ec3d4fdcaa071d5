/*
 * Reads and rewrites a list file under fcntl open-file-description locks on a separate lock file.
 * ListFileLock waits for byte 0 around each read-modify-write in updateListFile. ListJobClaim
 * tries byte 1 without waiting, so a second job is turned away. Reading is strict: a missing file
 * gives no rows, and an unreadable file or a bad line is reported and blocks any write.
 * rowsTakenOut and removeTakenRows compare whole rows with operator==, not by rowKey.
 */
#include "itemlist/list_store.h"

#include "app/file_io.h"
#include "itemlist/list_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace fenwright::itemlist {

namespace fs = std::filesystem;

namespace {

// Byte 0 of the lock file guards read-modify-write, byte 1 is a job's claim. Open-file-description locks
// exclude each other also between two objects of one process.
constexpr off_t kUpdateByte = 0;
constexpr off_t kJobByte = 1;

int openLockFile(const fs::path& listFile) {
    // Every lock object opens its own descriptor, which is what lets two objects in one process
    // exclude each other. O_CREAT makes the lock file on first use, and O_CLOEXEC keeps it out of
    // started programs.
    return ::open(listLockPath(listFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
}

bool lockByte(int fd, off_t byte, bool wait) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    int result = 0;
    do {
        // F_OFD_SETLKW blocks until the byte is free; F_OFD_SETLK fails at once when another
        // description holds it. A call cut short by a signal (EINTR) is retried, and any other
        // error returns false.
        result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// Packs a refused read into the result, keeping the file's rows and bad line so the caller can
// report them.
ListUpdate refusal(ListUpdateState state, ListFileContent content) {
    ListUpdate update;
    update.state = state;
    update.rows = std::move(content.rows);
    update.badLineNumber = content.badLineNumber;
    update.badLine = std::move(content.badLine);
    return update;
}

} // namespace

fs::path listLockPath(const fs::path& listFile) {
    std::error_code error;
    // weakly_canonical follows links, so every path to one file shares one lock. When it fails,
    // the given path is used as is.
    fs::path target = fs::weakly_canonical(listFile, error);
    if (error) {
        target = listFile;
    }
    // += extends the file name rather than replacing its extension: "a/list.txt" becomes
    // "a/list.txt.lock".
    target += ".lock";
    return target;
}

ListFileContent readListFileStrictly(const fs::path& path) {
    app::FileContent file = app::readFileBytes(path);
    ListFileContent content;
    // A missing file returns the defaults: state Missing and no rows.
    if (file.state == app::FileReadState::missing) {
        return content;
    }
    if (file.state == app::FileReadState::failed) {
        content.state = ListReadState::Unreadable;
        return content;
    }
    StrictListText text = parseListTextStrictly(file.bytes);
    // badLineNumber is 1-based, so 0 means every line parsed.
    content.state = text.badLineNumber == 0 ? ListReadState::Read : ListReadState::BadLine;
    content.rows = std::move(text.rows);
    content.badLineNumber = text.badLineNumber;
    content.badLine = std::move(text.badLine);
    return content;
}

ListUpdate updateListFile(const fs::path& path, const std::function<void(std::vector<ItemRow>&)>& change,
                          bool mayBeMissing) {
    // The lock lasts until return, so it covers the write too. The update goes on even when held()
    // is false.
    const ListFileLock lock(path);
    ListFileContent content = readListFileStrictly(path);
    switch (content.state) {
    case ListReadState::Read:
        break;
    case ListReadState::Missing:
        if (!mayBeMissing) {
            return refusal(ListUpdateState::Missing, std::move(content));
        }
        break;
    case ListReadState::Unreadable:
        return refusal(ListUpdateState::Unreadable, std::move(content));
    case ListReadState::BadLine:
        return refusal(ListUpdateState::BadLine, std::move(content));
    }
    ListUpdate update;
    // change edits a copy, so the rows as read stay available for the comparison below.
    update.rows = content.rows;
    change(update.rows);
    // An existing file with unchanged rows is not rewritten. A missing file is written even when
    // change left it empty, because its state is not Read, so the file gets created.
    if (update.rows == content.rows && content.state == ListReadState::Read) {
        update.state = ListUpdateState::Unchanged;
        return update;
    }
    update.state = writeListFile(path, update.rows) ? ListUpdateState::Written : ListUpdateState::WriteFailed;
    return update;
}

void removeTakenRows(std::vector<ItemRow>& rows, const std::vector<ItemRow>& taken) {
    for (const ItemRow& row : taken) {
        // For each taken row, only the first equal row is erased; taken rows that rows lacks are
        // skipped.
        for (auto at = rows.begin(); at != rows.end(); ++at) {
            if (*at == row) {
                rows.erase(at);
                break;
            }
        }
    }
}

std::vector<ItemRow> rowsTakenOut(const std::vector<ItemRow>& before, const std::vector<ItemRow>& after) {
    // Each row of after can absorb only one row of before: before A, A, B with after A gives taken
    // A, B.
    std::vector<ItemRow> left = after;
    std::vector<ItemRow> taken;
    for (const ItemRow& row : before) {
        bool kept = false;
        for (auto at = left.begin(); at != left.end(); ++at) {
            if (*at == row) {
                left.erase(at);
                kept = true;
                break;
            }
        }
        if (!kept) {
            taken.push_back(row);
        }
    }
    return taken;
}

ListFileLock::ListFileLock(const fs::path& listFile) : m_fd(openLockFile(listFile)) {
    m_held = m_fd >= 0 && lockByte(m_fd, kUpdateByte, true);
    if (m_held) {
        // temporaries of list writers killed before their rename
        std::error_code error;
        // Stale temporaries are removed only once the lock is held, in the folder of the
        // link-resolved list file.
        app::removeStaleTemporaries(fs::weakly_canonical(listFile, error).parent_path());
    }
}

ListFileLock::~ListFileLock() {
    // Closing the last descriptor of the description releases its lock, so no explicit unlock is
    // needed.
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

ListJobClaim::ListJobClaim(const fs::path& listFile) : m_fd(openLockFile(listFile)) {
    // a folder where no lock file can be made holds no other job's claim either
    m_claimed = m_fd < 0 || lockByte(m_fd, kJobByte, false);
}

ListJobClaim::~ListJobClaim() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

} // namespace fenwright::itemlist
