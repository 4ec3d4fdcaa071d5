#pragma once

#include "collect/item_outcome.h"

#include <string>
#include <vector>

namespace fenwright::collect {

// How a job ended.
enum class JobEnd {
    Completed,
    StoppedAndWritten,
    StoppedWithoutWriting,
    Blocked, // the marketplace kept blocking the job: ended without writing, the journal kept for a resumed run
};

// An item whose row went into the package short of some data.
struct IncompleteItem {
    int itemNumber = 0; // its place in the job's list, 1-based
    std::string itemId;
    std::vector<MissingDatum> missing;
};

// The completion window's figures and what became of the package.
struct JobSummary {
    JobEnd end = JobEnd::Completed;
    int total = 0;
    int succeeded = 0;    // rows written (or to be written): finished and incomplete items
    int failed = 0;       // items collected without success
    int notAttempted = 0; // items a stop left undone: never started, or cut off while in progress
    bool packageWritten = false;
    std::string packagePath;               // GBK; the last package of a job written in parts
    std::string packageFolder;             // GBK, for "打开生成数据包的文件夹"
    std::string error;                     // GBK, why the package was not written
    std::vector<std::string> packagePaths; // every package written, in order (one unless the job was split)
    std::vector<IncompleteItem> incomplete;
};

// Progress of a job for a front end. Called on worker threads (or the thread that stopped the job): a window
// queues the calls to its own thread.
class JobObserver {
public:
    virtual ~JobObserver() = default;
    // Before the workers start, once, when the job goes on from an earlier run: this many of its items are
    // already collected and will not be started again.
    virtual void onResumed(int /*alreadyCollected*/, int /*total*/) {}
    virtual void onItemStarted(int /*workerIndex*/, int /*itemNumber*/, int /*total*/) {}
    virtual void onItemDone(int /*workerIndex*/, int /*itemNumber*/, bool /*succeeded*/) {}
    // A job split into packages wrote one of them (not the last) and removed its rows from the list.
    virtual void onPartWritten(const std::string& /*packagePath*/) {}
    // Last call of a job: the controls go back to Idle.
    virtual void onJobFinished(const JobSummary& /*summary*/) {}
};

} // namespace fenwright::collect
