#pragma once

#include "collect/collection_job.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace fenwright::collect {

// One start of the job. Workers share it; a worker of a stopped run may outlive the run's end while its last
// request returns, so it holds the run, not the job's current state.
struct CollectionJob::Run {
    JobControl control;
    JobSettings settings; // set before the workers start, only read afterwards
    PackageLocation location;

    std::mutex jobLock;
    int total = 0;
    int startedCount = 0;
    int finishedWorkers = 0;
    int succeededCount = 0;
    int failedCount = 0; // items whose collection ended without success (not those a stop cut off)
    // The successful items with their list rows, in the order they finished; written in list order.
    std::vector<std::pair<std::size_t, model::ItemRecord>> keptRecords;
    std::vector<bool> collectedBefore;   // by row: taken over from the journal of an earlier run
    std::unique_ptr<JobJournal> journal; // set before the workers start; null when it could not be written
    bool sealed = false;                 // completion or stop has taken the rows; nothing is appended any more
    bool done = false;                   // the front end has heard the end
};

} // namespace fenwright::collect
