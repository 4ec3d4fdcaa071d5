#pragma once

#include "collect/finish_rows.h"
#include "collect/item_pipeline.h"
#include "collect/job_control.h"
#include "collect/job_journal.h"
#include "collect/job_observer.h"
#include "collect/job_settings.h"
#include "collect/package_path.h"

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
};

// A journal of an unfinished job found at prepare: its package is the one this job writes.
struct JournalNotice {
    std::string path;       // GBK
    int collected = 0;      // items it holds, which a resumed job does not fetch again
    bool otherList = false; // written by a job over another list: it may only be discarded
};

// What start does with a journal that prepare found; without one both start afresh.
enum class JournalChoice { Resume, Restart };

// The outcome of the checks at start; `message` goes into a "提示" box when not ready.
struct PrepareResult {
    bool ready = false;
    std::string message;
    std::optional<JournalNotice> journal; // set when an unfinished job's journal belongs to the package
};

// The collection job: two workers claim item numbers under `jobLock`, run the item pipeline and keep the record
// of every successful item; the last worker writes the package from the kept records. Front ends call prepare (the
// checks, the path, the rows without id), show the login window and the wizard, then start with the run's settings
// snapshot; pause/resume and stop act cooperatively.
class CollectionJob {
public:
    explicit CollectionJob(JobConfig config);
    ~CollectionJob();
    CollectionJob(const CollectionJob&) = delete;
    CollectionJob& operator=(const CollectionJob&) = delete;

    std::string pathBoxText() const;
    // "更改" with the path the user chose; the "提示" message when refused.
    PathChoice changePath(std::string chosen);

    // Start steps up to the wizard: validation, the package path, removal of rows without id, the first log line.
    // With the default path, an unfinished job's journal of this list in the default folder brings back its
    // package path.
    PrepareResult prepare(const std::string& savePathSetting);
    // Starts both workers on `settings`, which the run alone reads from then on; false when a job is still running,
    // nothing was prepared, or a journal of another list was to be resumed. With a journal, Resume takes over the
    // items it holds (they are not fetched again) and Restart deletes it with the files of its items.
    bool start(JobSettings settings, JournalChoice choice = JournalChoice::Resume);

    void pause();
    void resume();
    bool isPaused() const;
    // "停止": 是 (writeFinished) writes the rows finished so far, 否 writes nothing. Rows of items still in
    // progress are lost; no row is appended afterwards. The workers' requests in flight are cancelled, so they
    // leave within milliseconds. Returns at once (after the package write for 是).
    void stop(bool writeFinished);

    // Whether a job is running: from start until its completion or stop has finished (the Running controls).
    bool isRunning() const;
    // Waits until every worker has left (and the completion, when theirs, is done). Not from a worker.
    void wait();

private:
    struct Run;
    void workerMain(const std::shared_ptr<Run>& run, int workerIndex);
    void complete(Run& run, FinishKind kind, int workerIndex, int lastItemNumber);
    void logLine(const std::string& message) const;
    void setPathBox(std::string text);
    void notifyFinished(Run& run, const JobSummary& summary);
    void openJournal(Run& run, std::optional<FoundJournal> found, JournalChoice choice);
    void adoptJournal(Run& run, const FoundJournal& found);
    void keepRecord(Run& run, std::size_t row, model::ItemRecord record);
    // After an item: the sign of a block this worker is to handle, else None (block_handling.cpp).
    BlockSign noteOutcome(Run& run, int itemNumber, int startEpoch, bool succeeded, const ItemSignals& pageSignals,
                          bool quick);
    void handleBlock(Run& run, BlockSign sign);
    void endWithoutWriting(Run& run, JobEnd end, std::string error);
    std::shared_ptr<Run> currentRun() const;

    JobConfig m_config;

    mutable std::mutex m_stateMutex;
    std::shared_ptr<Run> m_run; // the latest run; workers of a stopped run may still be leaving
    bool m_prepared = false;
    std::optional<FoundJournal> m_foundJournal; // found by the last prepare
    std::string m_pathBoxText = kPathBoxHint;
    PackageLocation m_location;

    std::mutex m_threadsMutex;
    std::vector<std::thread> m_workerThreads;
};

} // namespace fenwright::collect
