#pragma once

#include <string>

namespace fenwright::collect {

// How a job ended.
enum class JobEnd {
    Completed,
    StoppedAndWritten,
    StoppedWithoutWriting,
    Blocked, // the marketplace kept blocking the job: ended without writing, the journal kept for a resumed run
};

// The completion window's figures and what became of the package.
struct JobSummary {
    JobEnd end = JobEnd::Completed;
    int total = 0;
    int succeeded = 0;
    int failed = 0;       // items collected without success
    int notAttempted = 0; // items a stop left undone: never started, or cut off while in progress
    bool packageWritten = false;
    std::string packagePath;   // GBK
    std::string packageFolder; // GBK, for "打开生成数据包的文件夹"
    std::string error;         // GBK, why the package was not written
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
    // The path box's new text (the hint after a written package).
    virtual void onPathBoxChanged(const std::string& /*text*/) {}
    // Last call of a job: the controls go back to Idle.
    virtual void onJobFinished(const JobSummary& /*summary*/) {}
};

} // namespace fenwright::collect
