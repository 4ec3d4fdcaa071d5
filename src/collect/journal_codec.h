#pragma once

#include "collect/item_outcome.h"
#include "model/item_record.h"
#include "model/package_layout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The bytes of a job journal. Every entry is framed as its payload's length and CRC-32 (four bytes each, little
// endian) before the payload, so a reader finds where a write torn by a crash or a power cut begins.
namespace fenwright::collect {

// One option of a job's snapshot as a journal keeps it: its name and its value, both text (job_snapshot.h).
struct SnapshotField {
    std::string name;
    std::string value;
    bool operator==(const SnapshotField&) const = default;
};

// What a journal was opened for: the first entry.
struct JournalHeader {
    std::string listKey;     // the list the job collects (GBK)
    std::string packagePath; // GBK
    model::PackageLayout layout = model::PackageLayout::Assistant5;
    // The entries of the image folder before the job stored anything, which no item of the job owns.
    std::vector<std::string> imageFolderBefore;
    // A job split into packages of at most 1000 items: the first package's path and this package's number (1 for
    // the first). Journals written before parts existed end after imageFolderBefore and read as part 1 of nothing.
    std::string seriesPath; // GBK; empty when the job was not split
    int partNumber = 1;
    std::vector<SnapshotField> options; // the options the job started with (format 2)
    // 1 for journals written before the journal listed the job's files and options: their files are not known.
    int formatVersion = 2;
};

// One item that succeeded: its record as the job keeps it (columns, `itemId`, `descriptionFolder`) and the
// names of its files in the image folder.
struct JournalEntry {
    int itemNumber = 0;
    model::ItemRecord record;
    std::vector<std::string> storedNames;
    std::vector<MissingDatum> missing; // what its row went without (format 2)
    std::size_t offset = 0;            // where its frame begins in the journal
    std::size_t size = 0;              // its frame's bytes
};

std::string encodeHeader(const JournalHeader& header);
std::string encodeEntry(int itemNumber, const model::ItemRecord& record, const std::vector<std::string>& storedNames,
                        const std::vector<MissingDatum>& missing = {});
// A file or folder the job created in its image folder (its name relative to that folder).
std::string encodeCreated(const std::string& name);
// The item's entries so far are void: a resumed job collects it again.
std::string encodeDropped(const std::string& itemId);
// The package is written: the job is over but for the list's change.
std::string encodeFinished();

// The entries of a journal's bytes. `validBytes` counts the whole entries from the start; whatever follows them
// (a torn or damaged entry and everything after it) is left out.
struct DecodedJournal {
    std::optional<JournalHeader> header; // none when even the first entry is not whole
    std::string problem;                 // GBK, why there is no header: "已损坏", "版本较新"
    std::vector<JournalEntry> entries;
    std::vector<std::string> created; // names the job created in its image folder, in order
    bool finished = false;
    std::size_t validBytes = 0;
    bool tornTail = false; // bytes after the last whole entry were dropped
};

DecodedJournal decodeJournal(std::string_view bytes);
// One item entry's frame (as encodeEntry made it); none when it is not whole or not an item entry.
std::optional<JournalEntry> decodeEntryFrame(std::string_view frame);

// The names in the image folder that a finished item's record owns: its ".tbi" files (from `picture`) and its
// folder of description images.
std::vector<std::string> storedNamesOf(const model::ItemRecord& record);

} // namespace fenwright::collect
