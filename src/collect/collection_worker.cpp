#include "collect/collection_job.h"
#include "collect/job_run.h"
#include "collect/pace_clock.h"
#include "itemlist/item_list.h"
#include "package/package_writer.h"
#include "web/cancel_scope.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The worker loop, the completion and the stop command of CollectionJob.
namespace fenwright::collect {
namespace {

// A failed item whose page answered within this looks refused rather than slow.
constexpr std::chrono::seconds kQuickAnswer{3};

std::string number(int value) {
    return std::to_string(value);
}

std::string itemFailureLine(const ItemTask& task, std::string_view why) {
    return "线程：" + number(task.workerIndex) + " 第：" + number(task.itemNumber) + "/" + number(task.total) +
           " 个宝贝 采集出错（ID：" + task.itemId + "）：" + std::string(why);
}

// A stop tells failed items from those it left undone; after a full run every item was tried.
void countOutcomes(FinishKind kind, int failedCount, JobSummary& summary) {
    summary.failed = kind == FinishKind::Normal ? summary.total - summary.succeeded : failedCount;
    summary.notAttempted = summary.total - summary.succeeded - summary.failed;
}

// The last log line of a stopped job: what was written, and what became of the list.
std::string stoppedLine(const JobSummary& summary) {
    const std::string counts = "成功 " + number(summary.succeeded) + " 个，失败 " + number(summary.failed) +
                               " 个，未采集 " + number(summary.notAttempted) + " 个";
    if (summary.end == JobEnd::StoppedWithoutWriting || summary.end == JobEnd::Blocked) {
        return "  采集已停止（" + counts + "），未写入任何文件，宝贝列表未改变";
    }
    if (!summary.packageWritten) {
        return "  采集已停止（" + counts + "），数据包未能写入，宝贝列表未改变";
    }
    return "  采集已停止：已将 " + number(summary.succeeded) + " 个宝贝写入数据包（" + counts +
           "），未采集的宝贝留在列表中";
}

} // namespace

void CollectionJob::workerMain(const std::shared_ptr<Run>& run, int workerIndex) {
    // "停止" cancels this run's requests: one in flight ends at once instead of at its deadline
    const web::CancelScope cancelScope(run->control.cancelToken());
    CredentialCursor cursor;
    int lastItemNumber = 0;
    const std::string w = number(workerIndex);
    PaceClock pace(run->settings.pacing.paceMs, workerIndex);
    for (;;) {
        const ApiCredential* credential = cursor.next(run->settings.credentials);
        if (!run->control.checkpoint()) {
            break;
        }
        int n = 0;
        int startEpoch = 0;
        {
            std::lock_guard lock(run->jobLock);
            startEpoch = run->block.epoch;
            if (run->sealed) {
                break;
            }
            if (!run->block.retries.empty()) {
                n = run->block.retries.front(); // failed in a block: tried again before new items
                run->block.retries.pop_front();
            } else if (run->startedCount >= run->total) {
                break;
            } else {
                n = ++run->startedCount;
            }
        }
        lastItemNumber = n;
        if (run->collectedBefore[static_cast<std::size_t>(n - 1)]) {
            continue; // its record came from the journal of the run this one resumes
        }
        // after the claim, so a worker with nothing left to do ends without a pause
        if (!pace.waitBeforeNext(run->control)) {
            break;
        }
        const auto row = m_config.list->row(static_cast<std::size_t>(n - 1));
        ItemTask task;
        task.workerIndex = workerIndex;
        task.itemNumber = n;
        task.total = run->total;
        task.itemId = row ? row->id : std::string();
        task.listTitle = row ? row->name : std::string();
        task.credential = credential;
        task.settings = &run->settings;
        task.imageFolder = run->location.imageFolder();
        task.jobLock = &run->jobLock;
        ItemSignals pageSignals;
        task.pageSignals = &pageSignals;
        task.logLine = [this, run](std::string_view message) {
            if (!run->control.stopRequested()) {
                logLine(std::string(message));
            }
        };
        task.logLine("线程：" + w + "  开始下载 第：" + number(n) + "/" + number(run->total) +
                     " 个宝贝:" + task.listTitle);
        if (m_config.observer != nullptr) {
            m_config.observer->onItemStarted(workerIndex, n, run->total);
        }
        pace.itemFetched();
        const auto itemStart = std::chrono::steady_clock::now();
        model::ItemRecord record;
        // an item the pipeline cannot handle fails alone, with one log line that says why; the job goes on
        try {
            record = m_config.pipeline->collectItem(task, run->control);
        } catch (const std::exception& error) {
            record = {};
            task.logLine(itemFailureLine(task, error.what()));
        } catch (...) {
            record = {};
            task.logLine(itemFailureLine(task, "未知错误"));
        }
        bool appended = false;
        if (!record.title.empty()) {
            model::dropWorkingDocuments(record);
            // on the disk before it counts as done: a job killed from here on keeps the item
            if (run->journal && !run->journal->append(n, record, storedNamesOf(record))) {
                task.logLine(" 采集记录写入失败：" + run->journal->path());
            }
            std::lock_guard lock(run->jobLock);
            if (!run->sealed) {
                keepRecord(*run, static_cast<std::size_t>(n - 1), std::move(record));
                appended = true;
            }
        }
        if (run->control.stopRequested()) {
            break;
        }
        // an item that met a block is tried again: it has not failed yet
        if (!appended && pageSignals.sign == BlockSign::None) {
            std::lock_guard lock(run->jobLock);
            if (!run->sealed) {
                ++run->failedCount;
            }
        }
        task.logLine(" 线程：" + w + " 第：" + number(n) + "/" + number(run->total) + " 个宝贝 下载完成！");
        // an item that met a block is tried again, and done only then
        if (m_config.observer != nullptr && (appended || pageSignals.sign == BlockSign::None)) {
            m_config.observer->onItemDone(workerIndex, n, appended);
        }
        const bool quick = std::chrono::steady_clock::now() - itemStart < kQuickAnswer;
        if (const BlockSign sign = noteOutcome(*run, n, startEpoch, appended, pageSignals, quick);
            sign != BlockSign::None) {
            handleBlock(*run, sign);
        }
    }
    bool completes = false;
    {
        std::lock_guard lock(run->jobLock);
        ++run->finishedWorkers;
        if (run->finishedWorkers == 2 && !run->sealed) {
            run->sealed = true;
            completes = true;
        }
    }
    if (completes) {
        complete(*run, FinishKind::Normal, workerIndex, lastItemNumber);
    }
}

void CollectionJob::complete(Run& run, FinishKind kind, int workerIndex, int lastItemNumber) {
    // the run is sealed: its rows and counts no longer change
    JobSummary summary;
    summary.end = kind == FinishKind::Normal ? JobEnd::Completed : JobEnd::StoppedAndWritten;
    summary.total = run.total;
    summary.succeeded = run.succeededCount;
    countOutcomes(kind, run.failedCount, summary);
    summary.packagePath = run.location.packagePath;
    summary.packageFolder = run.location.packageFolder;
    // the package holds the items in list order, however the workers' items interleaved
    std::stable_sort(run.keptRecords.begin(), run.keptRecords.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<model::ItemRecord> records;
    records.reserve(run.keptRecords.size());
    for (auto& kept : run.keptRecords) {
        records.push_back(std::move(kept.second));
    }
    if (m_config.finishRows) {
        const FinishContext context{kind, run.settings,
                                    [this](std::string_view message) { logLine(std::string(message)); }};
        m_config.finishRows(records, context);
    }
    if (kind == FinishKind::Normal) {
        logLine("  线程：" + number(workerIndex) + " 第：" + number(lastItemNumber) + "/" + number(run.total) +
                " 个宝贝 下载完成！成功： " + number(summary.succeeded) + " 失败：" + number(summary.failed) +
                " 正在写文件...");
    }
    const package::PackageWriteResult written =
        package::writePackage(records, run.settings.layout, run.settings.hosts.mallItem, run.location.packagePath);
    summary.packageWritten = written.written;
    if (run.journal) {
        // a package that could not be written leaves the journal for another try
        written.written ? run.journal->remove() : run.journal->close();
    }
    if (written.written) {
        logLine(" 文件写成功！");
        logLine(" 数据包存放位置" + run.location.packagePath);
    } else {
        summary.error = written.error;
        logLine(" " + written.error);
    }
    setPathBox(kPathBoxHint);
    itemlist::ItemList& list = *m_config.list;
    list.clearSelection();
    if (written.written) {
        // the successful items leave the list; a package that was not written keeps every item for another run
        for (const auto& kept : run.keptRecords) {
            list.setSelected(kept.first, true);
        }
        list.deleteSelectedRows();
    }
    if (kind == FinishKind::Stopped) {
        logLine(stoppedLine(summary));
    }
    notifyFinished(run, summary);
}

void CollectionJob::notifyFinished(Run& run, const JobSummary& summary) {
    {
        std::lock_guard lock(run.jobLock);
        run.done = true;
    }
    if (m_config.observer != nullptr) {
        m_config.observer->onJobFinished(summary);
    }
}

void CollectionJob::stop(bool writeFinished) {
    const std::shared_ptr<Run> run = currentRun();
    if (!run) {
        return;
    }
    {
        std::lock_guard lock(run->jobLock);
        if (run->sealed) {
            return;
        }
        run->sealed = true;
    }
    run->control.requestStop();
    if (!writeFinished && run->journal) {
        run->journal->close(); // kept for a resumed run
    }
    if (writeFinished) {
        complete(*run, FinishKind::Stopped, 0, 0);
        return;
    }
    endWithoutWriting(*run, JobEnd::StoppedWithoutWriting, {});
}

void CollectionJob::endWithoutWriting(Run& run, JobEnd end, std::string error) {
    JobSummary summary;
    summary.end = end;
    summary.total = run.total;
    {
        std::lock_guard lock(run.jobLock);
        summary.succeeded = run.succeededCount;
        countOutcomes(FinishKind::Stopped, run.failedCount, summary);
    }
    summary.packagePath = run.location.packagePath;
    summary.packageFolder = run.location.packageFolder;
    summary.error = std::move(error);
    // nothing was written: the rows collected so far are no longer marked as if they were on their way out
    m_config.list->clearSelection();
    logLine(stoppedLine(summary));
    notifyFinished(run, summary);
}

} // namespace fenwright::collect
