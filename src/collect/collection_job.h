#pragma once

#include "collect/finish_rows.h"
#include "collect/item_pipeline.h"
#include "collect/job_control.h"
#include "collect/job_journal.h"
#include "collect/job_observer.h"
#include "collect/job_settings.h"
#include "collect/package_path.h"
#include "package/package_writer.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fenwright::itemlist {
class ItemList;
}

namespace fenwright::collect {

struct JobConfig {
    itemlist::ItemList* list = nullptr;
    std::shared_ptr<ItemPipeline> pipeline;
    // Appends ⟨now⟩ + message + CR LF to the operation log.
    std::function<void(std::string_view message)> logLine;
    JobObserver* observer = nullptr;
    // The package-level description passes over the kept records (finish_rows.h); none until they exist.
    FinishRows finishRows;
    std::string desktopFolder;
    // Unix seconds for the default file name; the Beijing-epoch clock unless a test fixes it.
    std::function<std::string()> unixSeconds;
    // Called when the job has paused itself for a block; none: the back-off of the job's settings.
    BlockHandler onBlock;
    // Which list the job collects (GBK; the list file's path), kept in its journal: a journal goes on only with
    // the list it was written for.
    std::string listKey;
    // Saves the list after a package took its rows out; false when it could not. None: the front end saves the
    // list itself, and the journal goes as soon as the package is written.
    std::function<bool()> saveList;
    // Called at each step of a job's end ("package-written", "journal-finished", "list-saved") and after each item's
    // journal entry ("item-journaled"), so that a test can end the process there; none in normal use.
    std::function<void(std::string_view step)> atStep;
};

// A journal of an unfinished job found at prepare: its package is the one this job writes.
struct JournalNotice {
    std::string path;       // GBK
    int collected = 0;      // items it holds, which a resumed job does not fetch again
    bool otherList = false; // written by a job over another list: it may only be discarded
    // GBK, why the journal cannot be read ("已损坏", "版本较新", "是符号链接", ...); it may only be discarded
    std::string unreadable;
    bool olderFormat = false; // written by an earlier version, which did not list the job's files: only discarded
    // GBK, the package the journal was written for when that is not this job's (its folder was moved or renamed):
    // it may only be discarded, as the files it names lie elsewhere
    std::string otherPackage;
    std::vector<SnapshotField> options; // the options a resumed job runs with

    // Whether 继续采集 / --resume can take the journal over.
    bool resumable() const { return !otherList && unreadable.empty() && !olderFormat && otherPackage.empty(); }
};

// What start does with a journal that prepare found; without one both start afresh.
enum class JournalChoice { Resume, Restart };

// Where the front end wants the package: the location it chose (the path box, "--out"), or none for the default
// one in the "默认保存位置：" folder, where an unfinished job of this list goes on under its own name.
struct PackageRequest {
    std::optional<PackageLocation> chosen;
    std::string savePathSetting; // GBK, the "默认保存位置：" setting
    // Lists of more than 1000 items are collected into consecutive packages of at most 1000 items ("-2", "-3", ...
    // after the first name), each written and its rows removed from the list as it completes.
    bool split = false;
};

// The outcome of the checks at start; `message` goes into a "提示" box when not ready.
struct PrepareResult {
    bool ready = false;
    std::string message;
    std::optional<JournalNotice> journal; // set when an unfinished job's journal belongs to the package
    PackageLocation location;             // where the package goes (the front end shows it)
};

// The collection job: two workers claim item numbers from the run's item queue, run the item pipeline and append
// every item's row to the journal; the last worker writes the package from the journal, in list order. Front ends
// call prepare (the checks, the package location, the rows without id), show the login window and the wizard, then
// start with the run's settings snapshot; pause/resume and stop act cooperatively. No lock of the job is ever held
// over a request, a file, a log line or a call to the front end.
class CollectionJob {
public:
    explicit CollectionJob(JobConfig config);
    ~CollectionJob();
    CollectionJob(const CollectionJob&) = delete;
    CollectionJob& operator=(const CollectionJob&) = delete;

    // Start steps up to the wizard: validation, the package location, removal of rows without id, the first log
    // line, and the journal of an unfinished job of that package.
    PrepareResult prepare(const PackageRequest& request);
    // Starts both workers on `settings`, which the run alone reads from then on; false when a job is still running,
    // nothing was prepared, or a journal of another list was to be resumed. With a journal, Resume takes over the
    // items it holds (they are not fetched again) and Restart deletes it with the files of its items.
    bool start(JobSettings settings, JournalChoice choice = JournalChoice::Resume);

    void pause();
    void resume();
    bool isPaused() const;
    // After pause(): waits until `workers` workers of the current run stand still (those with an item left to do;
    // a worker that has left its loop never does).
    void waitUntilWorkersHeld(int workers);
    // "停止": 是 (writeFinished) writes the rows finished so far, 否 writes nothing. Rows of items still in
    // progress are lost; no row is appended afterwards. The workers' requests in flight are cancelled first, so
    // they leave within milliseconds; the caller never waits for a worker (for 是 it writes the package itself).
    void stop(bool writeFinished);

    // Whether a job is running: from start until its completion or stop has finished (the Running controls).
    bool isRunning() const;
    // Waits until every worker has left (and the completion, when theirs, is done). Not from a worker.
    void wait();

private:
    struct Run;
    struct Prepared {
        PackageLocation location;
        std::optional<FoundJournal> journal;
        bool split = false;
    };
    void startWorkers(const std::shared_ptr<Run>& run);
    void workerMain(const std::shared_ptr<Run>& run, int workerIndex);
    // Journal append and count of one item's row; false when the run was sealed first.
    bool keepRow(Run& run, int itemNumber, ItemOutcome& outcome);
    void complete(const std::shared_ptr<Run>& run, FinishKind kind, int workerIndex, int lastItemNumber);
    // The run's package, from the journal's entries in list order (job_package.cpp).
    package::PackageWriteResult writeRunPackage(Run& run, FinishKind kind);
    bool startNextPart(const std::shared_ptr<Run>& finished);
    // "PACKAGE.csv.incomplete": the run's items that went into the package short of some data (job_package.cpp).
    void writeIncompleteList(Run& run) const;
    void logLine(const std::string& message) const;
    void notifyFinished(Run& run, const JobSummary& summary);
    void openJournal(Run& run, std::optional<FoundJournal> found, JournalChoice choice, bool ownImageFolder);
    // A journal whose package was written before the end could save the list: the list's change is made now.
    void completeEndedJob(const FoundJournal& found);
    void atStep(std::string_view step) const;
    void adoptJournal(Run& run, const FoundJournal& found);
    void handleBlock(Run& run, BlockSign sign);
    void endWithoutWriting(Run& run, JobEnd end, std::string error);
    JobSummary summaryOf(const Run& run, JobEnd end) const;
    std::shared_ptr<Run> currentRun() const;

    JobConfig m_config;

    mutable std::mutex m_stateMutex;
    std::shared_ptr<Run> m_run; // the latest run; workers of a stopped run may still be leaving
    std::optional<Prepared> m_prepared;

    std::mutex m_threadsMutex;
    std::vector<std::thread> m_workerThreads;
};

} // namespace fenwright::collect
