#pragma once

#include "collect/api_credential.h"
#include "collect/item_pipeline.h"
#include "collect/job_control.h"
#include "collect/job_observer.h"
#include "collect/package_path.h"
#include "package/package_layout.h"
#include "package/wizard_options.h"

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

// Which package-level finishing runs: after the last worker, or after "停止" → 是.
enum class FinishKind { Normal, Stopped };

struct JobConfig {
    itemlist::ItemList* list = nullptr;
    std::shared_ptr<ItemPipeline> pipeline;
    // Appends ⟨now⟩ + message + CR LF to the operation log.
    std::function<void(std::string_view message)> logLine;
    JobObserver* observer = nullptr;
    std::vector<ApiCredential> credentials;
    // The package-level description passes over the collected rows, with the run's wizard options; their log lines
    // go to logLine. Identity when empty.
    std::function<std::string(std::string rowsText, FinishKind kind, const package::WizardOptions& options,
                              const std::function<void(std::string_view)>& logLine)>
        finishRows;
    // The layout in force, read when a row is built and when the package is written.
    std::function<package::PackageLayout()> layout;
    std::string mallItemHost;
    std::string desktopFolder;
    // Unix seconds for the default file name; the Beijing-epoch clock unless a test fixes it.
    std::function<std::string()> unixSeconds;
};

// The outcome of the checks at start; `message` goes into a "提示" box when not ready.
struct PrepareResult {
    bool ready = false;
    std::string message;
};

// The collection job: two workers claim item numbers under `jobLock`, run the item pipeline and append one row
// per successful item; the last worker writes the package. Front ends call prepare (the checks, the path, the
// rows without id), show the login window and the wizard, then start; pause/resume and stop act cooperatively.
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
    // Starts both workers with the wizard's options; false when a job is still running or nothing was prepared.
    bool start(const package::WizardOptions& options);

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
