#pragma once

#include "collect/collection_job.h"

#include <deque>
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
    // Block handling, under jobLock.
    struct BlockState {
        int quickFailures = 0;     // items in a row failed on a quick answer
        std::vector<int> quickRun; // their numbers, tried again when they turn out to be a block
        std::deque<int> retries;   // items failed in a block, claimed before new ones
        bool active = false;       // a block was noticed and no item has succeeded since
        bool handling = false;     // a worker is asking the front end or waiting
        int waits = 0;             // waits in this block
        int epoch = 0;             // pauses so far: only an item begun after the last one ends a block
    } block;
    bool sealed = false; // completion or stop has taken the rows; nothing is appended any more
    bool done = false;   // the front end has heard the end
};

} // namespace fenwright::collect
