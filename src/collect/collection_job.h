#pragma once

#include "collect/finish_rows.h"
#include "collect/item_pipeline.h"
#include "collect/job_control.h"
#include "collect/job_observer.h"
#include "collect/job_settings.h"
#include "collect/package_path.h"

#include <functional>
#include <memory>
#include <mutex>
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
};

// The outcome of the checks at start; `message` goes into a "提示" box when not ready.
struct PrepareResult {
    bool ready = false;
    std::string message;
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
    PrepareResult prepare(const std::string& savePathSetting);
    // Starts both workers on `settings`, which the run alone reads from then on; false when a job is still running
    // or nothing was prepared.
    bool start(JobSettings settings);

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
    std::shared_ptr<Run> currentRun() const;

    JobConfig m_config;

    mutable std::mutex m_stateMutex;
    std::shared_ptr<Run> m_run; // the latest run; workers of a stopped run may still be leaving
    bool m_prepared = false;
    std::string m_pathBoxText = kPathBoxHint;
    PackageLocation m_location;

    std::mutex m_threadsMutex;
    std::vector<std::thread> m_workerThreads;
};

} // namespace fenwright::collect
