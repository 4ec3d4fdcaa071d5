#pragma once

#include "collect/journal_codec.h"

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The journal of a running job: every item that succeeded is appended to "<package>.journal" beside the package
// (its record and the names of its stored files) and forced to the disk before the item counts as done, so a job
// that was killed, lost its power or was stopped without writing goes on where it ended. Removed once the
// package has been written.
namespace fenwright::collect {

// "<packagePath>.journal" (GBK).
std::string journalPathOf(const std::string& packagePath);

// A journal read back, or found and not readable.
struct FoundJournal {
    std::string path; // GBK
    // GBK, why the journal cannot be read ("已损坏", "版本较新", "不是普通文件"); empty when it was read. An
    // unreadable journal has no header nor entries, and is never replaced without the user's word.
    std::string problem;
    JournalHeader header;
    std::vector<JournalEntry> entries;
    std::vector<std::string> created; // what the job created in its image folder ("" the folder itself)
    bool finished = false;            // the package is written; only the list's change may be missing
    std::size_t validBytes = 0;
    bool tornTail = false;

    bool readable() const { return problem.empty(); }
};

// The journal at `journalPath`, read without following a link or waiting on a FIFO; nullopt when there is
// nothing at that path.
std::optional<FoundJournal> readJournal(const std::string& journalPath);
// The first readable journal (by name) in `folder` of a job over `listKey` whose package lies in that folder.
std::optional<FoundJournal> findJournalIn(const std::string& folder, const std::string& listKey);

// The names in a folder; none when it cannot be read.
std::vector<std::string> folderEntries(const std::string& folder);
// Removes the files and folders of `imageFolder` with these names (an item's own, which nothing else refers to).
void removeEntries(const std::string& imageFolder, const std::vector<std::string>& names);
// Removes what a job created in `imageFolder` (a journal's `created`) except the names in `keep`; the folder itself
// too when the job created it ("") and it is left empty. Nothing else of the folder is touched.
void removeCreated(const std::string& imageFolder, const std::vector<std::string>& created,
                   const std::set<std::string>& keep);

// Where an entry lies in its journal.
struct JournalSpot {
    std::size_t offset = 0;
    std::size_t size = 0;
};

// An open journal that entries are appended to; both workers append, one at a time. The package is written from
// its entries, read back one at a time, so a job keeps no finished record in memory.
class JobJournal {
public:
    // A new journal holding only the header; an old journal of that name (a regular file) is replaced, anything
    // else there (a link, a FIFO, a folder) is left alone and no journal is made. Null when it cannot be made.
    static std::unique_ptr<JobJournal> create(const std::string& path, const JournalHeader& header);
    // An existing journal, cut to its `validBytes` whole entries, for further entries; null when it cannot be opened.
    static std::unique_ptr<JobJournal> reopen(const FoundJournal& found);
    ~JobJournal();
    JobJournal(const JobJournal&) = delete;
    JobJournal& operator=(const JobJournal&) = delete;

    // Writes the item's entry and forces it to the disk; none when that failed (the entry is then taken back) or
    // the journal is closed.
    [[nodiscard]] std::optional<JournalSpot> append(int itemNumber, const model::ItemRecord& record,
                                                    const std::vector<std::string>& storedNames,
                                                    const std::vector<MissingDatum>& missing = {});
    // Notes a file or folder the job has just created in its image folder (its name there; "" the folder itself).
    // Not forced to the disk: it survives a kill, and the next item's entry takes it along.
    void noteCreated(const std::string& name);
    // Notes that the item's entries so far no longer count (it is collected again).
    void noteDropped(const std::string& itemId);
    // Notes that the package is written; false when that is not on the disk.
    [[nodiscard]] bool markFinished();
    // The entry at `spot` read back; none when it cannot be read or is not whole.
    std::optional<JournalEntry> read(JournalSpot spot) const;
    // Closes the journal, which stays on disk for a later run.
    void close();
    // Closes and deletes the journal: its job's package is written.
    void remove();
    const std::string& path() const { return m_path; }

private:
    JobJournal(std::string path, int fd, std::size_t size);
    void appendMark(const std::string& bytes);

    mutable std::mutex m_mutex;
    std::string m_path;
    int m_fd = -1;
    std::size_t m_size = 0; // the bytes of whole entries
};

} // namespace fenwright::collect
