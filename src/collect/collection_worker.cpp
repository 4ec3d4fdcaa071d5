#include "collect/collection_job.h"
#include "collect/job_run.h"
#include "collect/pace_clock.h"
#include "itemlist/item_list.h"
#include "web/cancel_scope.h"

#include <chrono>
#include <exception>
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

// The item's outcome; an item the pipeline cannot handle fails alone, with one log line that says why.
ItemOutcome collectOne(ItemPipeline& pipeline, const ItemTask& task, JobControl& control) {
    std::string why;
    try {
        return pipeline.collectItem(task, control);
    } catch (const std::exception& error) {
        why = error.what();
    } catch (...) {
        why = "未知错误";
    }
    task.logLine(itemFailureLine(task, why));
    return failedOutcome("pipeline", why);
}

// How the item ended, for the block watch.
ItemEnd itemEndOf(const ItemOutcome& outcome, bool counted, bool quick) {
    if (counted) {
        return ItemEnd::Read;
    }
    if (outcome.kind == OutcomeKind::Blocked) {
        return ItemEnd::Signed;
    }
    if (!quick || !outcome.answered) {
        return ItemEnd::SlowFailure;
    }
    return outcome.noItem ? ItemEnd::NoItem : ItemEnd::QuickFailure;
}

PageSpan pageSpanOf(const ItemOutcome& outcome) {
    return {outcome.pageAsked.time_since_epoch().count(), outcome.pageAnswered.time_since_epoch().count()};
}

// The last log line of a stopped job: what was written, and what became of the list.
std::string stoppedLine(const JobSummary& summary) {
    const std::string counts = "成功 " + number(summary.succeeded) + " 个，失败 " + number(summary.failed) +
                               " 个，未采集 " + number(summary.notAttempted) + " 个";
    if (summary.end == JobEnd::StoppedWithoutWriting || summary.end == JobEnd::Blocked) {
        // the journal and the pictures of the collected items stay on disk for 继续采集
        const std::string kept = summary.succeeded > 0 ? "；已采集的 " + number(summary.succeeded) +
                                                             " 个宝贝及其图片保存在采集记录中，可继续采集"
                                                       : std::string();
        return "  采集已停止（" + counts + "），未写入数据包" + kept + "，宝贝列表未改变";
    }
    if (!summary.packageWritten) {
        return "  采集已停止（" + counts + "），数据包未能写入，宝贝列表未改变";
    }
    return "  采集已停止：已将 " + number(summary.succeeded) + " 个宝贝写入数据包（" + counts +
           "），未采集的宝贝留在列表中";
}

} // namespace

void CollectionJob::workerMain(const std::shared_ptr<Run>& run, int workerIndex) {
    JobControl& control = *run->control;
    const JobSettings& settings = *run->settings;
    // "停止" cancels this run's requests: one in flight ends at once instead of at its deadline
    const web::CancelScope cancelScope(control.cancelToken());
    CredentialCursor cursor;
    int lastItemNumber = 0;
    const std::string w = number(workerIndex);
    const int total = run->part.jobTotal;
    PaceClock pace(settings.pacing.paceMs, workerIndex);
    const auto reportItemDone = [this](int worker, int shownNumber, bool counted) {
        if (m_config.observer != nullptr) {
            m_config.observer->onItemDone(worker, shownNumber, counted);
        }
    };
    for (;;) {
        const ApiCredential* credential = cursor.next(settings.credentials);
        if (!control.checkpoint()) {
            break;
        }
        const std::optional<ItemQueue::Claim> claim = run->queue->claim();
        if (!claim) {
            break;
        }
        const int n = claim->itemNumber;
        const int shown = run->part.numberOffset + n; // numbered across the parts of a split job
        lastItemNumber = shown;
        // after the claim, so a worker with nothing left to do ends without a pause
        if (!pace.waitBeforeNext(control)) {
            break;
        }
        const auto row = m_config.list->row(run->part.firstRow + static_cast<std::size_t>(n - 1));
        ItemTask task;
        task.workerIndex = workerIndex;
        task.itemNumber = shown;
        task.total = total;
        task.itemId = row ? row->id : std::string();
        task.listTitle = row ? row->name : std::string();
        task.credential = credential;
        task.settings = &settings;
        task.imageFolder = run->location.imageFolder();
        task.created = [run](const std::string& name) {
            if (run->journal) {
                run->journal->noteCreated(name);
            }
        };
        task.logLine = [this, run](std::string_view message) {
            if (!run->control->stopRequested()) {
                logLine(std::string(message));
            }
        };
        task.logLine("线程：" + w + "  开始下载 第：" + number(shown) + "/" + number(total) +
                     " 个宝贝:" + task.listTitle);
        if (m_config.observer != nullptr) {
            m_config.observer->onItemStarted(workerIndex, shown, total);
        }
        pace.itemFetched();
        const auto itemStart = std::chrono::steady_clock::now();
        ItemOutcome outcome = collectOne(*m_config.pipeline, task, control);
        const bool counted = outcome.hasRow() && keepRow(*run, n, outcome);
        // the pictures of an item without a row would only lie in the package's folder unused
        removeEntries(task.imageFolder, outcome.leftovers);
        if (control.stopRequested()) {
            break;
        }
        const bool quick = std::chrono::steady_clock::now() - itemStart < kQuickAnswer;
        const ItemQueue::BlockStep step =
            run->queue->noteOutcome(*claim, pageSpanOf(outcome), itemEndOf(outcome, counted, quick), outcome.sign,
                                    settings.pacing.blockFailures);
        // an item that met a block, or that waits to be told from one, is not done yet: its line comes later
        if (counted || step.failed) {
            task.logLine(" 线程：" + w + " 第：" + number(shown) + "/" + number(total) + " 个宝贝 " +
                         (counted ? "下载完成！" : "下载失败！"));
            reportItemDone(workerIndex, shown, counted);
        }
        for (const int item : step.failedBefore) {
            reportItemDone(workerIndex, run->part.numberOffset + item, false);
        }
        if (step.recovered) {
            logLine("  访问恢复正常，继续采集");
        }
        if (step.handle != BlockSign::None) {
            handleBlock(*run, step.handle);
        }
    }
    if (run->queue->workerLeft()) {
        // a page without item that no other item followed: a deleted item
        for (const int item : run->queue->releaseHeld()) {
            reportItemDone(workerIndex, run->part.numberOffset + item, false);
        }
        complete(run, FinishKind::Normal, workerIndex, lastItemNumber);
    }
}

bool CollectionJob::keepRow(Run& run, int itemNumber, ItemOutcome& outcome) {
    RowSlot slot;
    slot.itemId = outcome.row.itemId;
    slot.missing = std::move(outcome.missing);
    // on the disk before it counts as done: a job killed from here on keeps the item
    if (run.journal) {
        slot.spot = run.journal->append(itemNumber, outcome.row, storedNamesOf(outcome.row), slot.missing);
        if (!slot.spot && !run.control->stopRequested()) {
            logLine(" 采集记录写入失败：" + run.journal->path());
        }
        atStep("item-journaled");
    }
    if (!slot.spot) {
        slot.kept = std::make_unique<model::ItemRecord>(std::move(outcome.row));
    }
    {
        std::lock_guard lock(run.rowsMutex);
        run.slots[static_cast<std::size_t>(itemNumber - 1)] = std::move(slot);
    }
    return run.queue->recordRow(itemNumber);
}

JobSummary CollectionJob::summaryOf(const Run& run, JobEnd end) const {
    const ItemQueue::Counts counts = run.queue->counts();
    JobSummary summary;
    summary.end = end;
    summary.total = run.part.jobTotal;
    summary.succeeded = run.before.succeeded + counts.succeeded;
    // a stop tells failed items from those it left undone; after a full run every item was tried
    summary.failed = end == JobEnd::Completed ? summary.total - summary.succeeded : run.before.failed + counts.failed;
    summary.notAttempted = summary.total - summary.succeeded - summary.failed;
    summary.packagePath = run.location.packagePath;
    summary.packageFolder = run.location.packageFolder;
    summary.packagePaths = run.before.packagePaths;
    summary.incomplete = run.before.incomplete;
    return summary;
}

void CollectionJob::complete(const std::shared_ptr<Run>& run, FinishKind kind, int workerIndex, int lastItemNumber) {
    // the run is sealed: its rows and counts no longer change
    const ItemQueue::Counts counts = run->queue->counts();
    if (kind == FinishKind::Normal) {
        const int failed = counts.total - counts.succeeded;
        logLine("  线程：" + number(workerIndex) + " 第：" + number(lastItemNumber) + "/" + number(run->part.jobTotal) +
                " 个宝贝 下载完成！成功： " + number(counts.succeeded) + " 失败：" + number(failed) + " 正在写文件...");
    }
    const package::PackageWriteResult written = writeRunPackage(*run, kind);
    JobSummary summary = summaryOf(*run, kind == FinishKind::Normal ? JobEnd::Completed : JobEnd::StoppedAndWritten);
    summary.packageWritten = written.written;
    if (written.written) {
        // a kill from here on leaves a finished journal: the next start makes the list's change and says so
        atStep("package-written");
        if (run->journal && !run->journal->markFinished()) {
            logLine(" 采集记录写入失败：" + run->journal->path());
        }
        atStep("journal-finished");
        logLine(" 文件写成功！");
        logLine(" 数据包存放位置" + run->location.packagePath);
        writeIncompleteList(*run);
        summary.packagePaths.push_back(run->location.packagePath);
        std::vector<std::size_t> collected;
        {
            std::lock_guard lock(run->rowsMutex);
            for (const int item : run->queue->itemsWithRows()) {
                const RowSlot& slot = run->slots[static_cast<std::size_t>(item - 1)];
                collected.push_back(run->part.firstRow + static_cast<std::size_t>(item - 1));
                if (!slot.missing.empty()) {
                    summary.incomplete.push_back({run->part.numberOffset + item, slot.itemId, slot.missing});
                }
            }
        }
        // the items with a row leave the list; a package that was not written keeps every item for another run
        m_config.list->removeRows(collected);
        const bool saved = !m_config.saveList || m_config.saveList();
        atStep("list-saved");
        if (run->journal) {
            // a list that could not be saved keeps the finished journal, which names the rows to take out
            saved ? run->journal->remove() : run->journal->close();
        }
    } else {
        if (run->journal) {
            run->journal->close(); // a package that could not be written leaves the journal for another try
        }
        summary.error = written.error;
        logLine(" " + written.error);
    }
    if (kind == FinishKind::Stopped) {
        logLine(stoppedLine(summary));
    }
    if (kind == FinishKind::Normal && written.written && startNextPart(run)) {
        return;
    }
    notifyFinished(*run, summary);
}

void CollectionJob::notifyFinished(Run& run, const JobSummary& summary) {
    {
        std::lock_guard lock(run.doneMutex);
        run.done = true;
    }
    if (m_config.observer != nullptr) {
        m_config.observer->onJobFinished(summary);
    }
}

void CollectionJob::stop(bool writeFinished) {
    std::shared_ptr<Run> run;
    bool sealed = false;
    {
        // with the run that is current: a split job's next part either sees this stop or is the run stopped
        std::lock_guard lock(m_stateMutex);
        run = m_run;
        if (!run) {
            return;
        }
        // sealed before the workers hear of the stop, so none of them completes the run as if it had ended;
        // the queue's lock is never held over anything slow, so this does not wait
        sealed = run->queue->seal();
        // then cancelled: requests in flight end at once, and nothing below waits for a worker
        run->control->requestStop();
    }
    if (!sealed) {
        return; // the run is completing (a split job then starts no further part), or was stopped already
    }
    if (writeFinished) {
        complete(run, FinishKind::Stopped, 0, 0);
        return;
    }
    if (run->journal) {
        run->journal->close(); // kept for a resumed run
    }
    endWithoutWriting(*run, JobEnd::StoppedWithoutWriting, {});
}

void CollectionJob::endWithoutWriting(Run& run, JobEnd end, std::string error) {
    JobSummary summary = summaryOf(run, end);
    summary.error = std::move(error);
    logLine(stoppedLine(summary));
    notifyFinished(run, summary);
}

} // namespace fenwright::collect
