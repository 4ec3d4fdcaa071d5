#pragma once

#include "collect/collection_job.h"
#include "collect/item_queue.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fenwright::collect {

// Which package of a job a run writes. A job that is not split has one part holding every row.
struct JobPart {
    int number = 1;           // 1 for the first package
    std::string seriesPath;   // the first package's path (GBK): later parts are named after it
    std::size_t firstRow = 0; // the list row of the part's item 1
    int numberOffset = 0;     // items of earlier parts: the log and progress number items across the job
    int jobTotal = 0;         // items of the whole job
    bool split = false;
};

// What the parts before a run wrote, carried into the next part and into the job's summary.
struct JobTally {
    int succeeded = 0;
    int failed = 0;
    std::vector<std::string> packagePaths;
    std::vector<IncompleteItem> incomplete;
};

// Where one item's row lies until the package is written: in the journal, or (when the journal could not take it)
// in memory.
struct RowSlot {
    std::optional<JournalSpot> spot;
    std::unique_ptr<model::ItemRecord> kept;
    std::string itemId;
    std::vector<MissingDatum> missing; // what the row goes without
};

// One part of a job. Workers share it; a worker of a stopped run may outlive the run's end while its last
// request returns, so it holds the run, not the job's current state.
struct CollectionJob::Run {
    std::shared_ptr<JobControl> control;         // shared by the parts of a job: a pause or stop holds for all
    std::shared_ptr<const JobSettings> settings; // set before the workers start, only read afterwards
    PackageLocation location;
    JobPart part;
    JobTally before;
    std::unique_ptr<ItemQueue> queue;
    std::unique_ptr<JobJournal> journal; // set before the workers start; null when it could not be written

    std::mutex rowsMutex;       // guards slots only
    std::vector<RowSlot> slots; // by item number - 1

    std::mutex doneMutex;
    bool done = false; // the front end has heard the end

    int total() const { return queue ? queue->counts().total : 0; }
};

} // namespace fenwright::collect
