#pragma once

#include "itemlist/item_row.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fenwright::itemlist {

// A list file that several programs change at once (fenwright-cli commands, the desktop program). Every
// read-modify-write holds an advisory lock on "<file>.lock" beside the file (beside a symbolic link's target),
// so no change is lost; a collection job also claims the file for its whole run, so two jobs never collect the
// same rows.

enum class ListReadState { Read, Missing, Unreadable, BadLine };

struct ListFileContent {
    ListReadState state = ListReadState::Missing;
    std::vector<ItemRow> rows;
    std::size_t badLineNumber = 0; // with BadLine: the first line that is not a row, 1-based
    std::string badLine;           // GBK
};

// The rows of the file, every line checked (parseListTextStrictly).
ListFileContent readListFileStrictly(const std::filesystem::path& path);

enum class ListUpdateState { Written, Unchanged, Missing, Unreadable, BadLine, WriteFailed };

struct ListUpdate {
    ListUpdateState state = ListUpdateState::Unchanged;
    std::vector<ItemRow> rows; // the file's rows after the update (before it when it was refused)
    std::size_t badLineNumber = 0;
    std::string badLine;
};

// Under the file's lock: reads the rows as they are now, lets change edit them and writes them back when they
// changed. A missing file counts as empty when mayBeMissing, else nothing happens. A file with a line that is
// not a row is never written.
ListUpdate updateListFile(const std::filesystem::path& path, const std::function<void(std::vector<ItemRow>&)>& change,
                          bool mayBeMissing);

// Removes one row equal to each of `taken` (the rows a job collected), leaving every other row, also rows added
// while the job ran.
void removeTakenRows(std::vector<ItemRow>& rows, const std::vector<ItemRow>& taken);

// The rows of `before` that are not in `after`, one for one (a multiset difference, in `before`'s order).
std::vector<ItemRow> rowsTakenOut(const std::vector<ItemRow>& before, const std::vector<ItemRow>& after);

// The advisory lock of a list file, held for the object's life; waits for other holders. Not re-entrant.
class ListFileLock {
public:
    explicit ListFileLock(const std::filesystem::path& listFile);
    ~ListFileLock();
    ListFileLock(const ListFileLock&) = delete;
    ListFileLock& operator=(const ListFileLock&) = delete;
    // False when the lock file could not be opened (a read-only folder): the caller goes on unlocked.
    bool held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

// A collection job's claim on a list file, held for the object's life; never waits.
class ListJobClaim {
public:
    explicit ListJobClaim(const std::filesystem::path& listFile);
    ~ListJobClaim();
    ListJobClaim(const ListJobClaim&) = delete;
    ListJobClaim& operator=(const ListJobClaim&) = delete;
    // False when another job holds the list.
    bool claimed() const { return m_claimed; }

private:
    int m_fd = -1;
    bool m_claimed = false;
};

// "<file>.lock" beside the file a list path leads to (links followed).
std::filesystem::path listLockPath(const std::filesystem::path& listFile);

} // namespace fenwright::itemlist
