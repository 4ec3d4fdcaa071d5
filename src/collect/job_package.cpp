#include "app/file_io.h"
#include "collect/collection_job.h"
#include "collect/job_run.h"
#include "itemlist/item_list.h"
#include "package/package_header.h"
#include "package/row_builder.h"
#include "text/edge_text.h"

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <filesystem>
#include <span>
#include <string>
#include <utility>

// The package of a run, written from the journal one row at a time, and the next package of a split job.
namespace fenwright::collect {
namespace {

constexpr int kItemsPerPackage = 1000;
// Beside the package: its items whose rows went in short of some data.
constexpr const char* kIncompleteSuffix = ".incomplete";

// "DIR/NAME.csv" becomes "DIR/NAME-3.csv" for the third package of a split job.
std::string partPath(const std::string& seriesPath, int partNumber) {
    const PackageLocation series = locationOf(seriesPath);
    const std::string extension = seriesPath.substr(series.packageFolder.size() + series.packageBaseName.size());
    return series.packageFolder + series.packageBaseName + "-" + std::to_string(partNumber) + extension;
}

} // namespace

package::PackageWriteResult CollectionJob::writeRunPackage(Run& run, FinishKind kind) {
    const JobSettings& settings = *run.settings;
    std::string content = package::packageHeader(settings.layout);
    bool logged = false;
    // the package-level passes run per row (each field a text of its own); their log lines are the job's, once
    const auto finish = [&](std::span<model::ItemRecord> rows) {
        if (!m_config.finishRows) {
            return;
        }
        const FinishContext context{kind, settings, [this, &logged](std::string_view message) {
                                        if (!logged) {
                                            logLine(std::string(message));
                                        }
                                    }};
        m_config.finishRows(rows, context);
        logged = true;
    };
    std::vector<model::ItemRecord> one;
    for (const int item : run.queue->itemsWithRows()) {
        one.clear();
        {
            std::lock_guard lock(run.rowsMutex);
            RowSlot& slot = run.slots[static_cast<std::size_t>(item - 1)];
            if (slot.kept) {
                one.push_back(*slot.kept);
            } else if (slot.spot && run.journal) {
                if (std::optional<JournalEntry> entry = run.journal->read(*slot.spot)) {
                    one.push_back(std::move(entry->record));
                }
            }
        }
        if (one.empty()) {
            return {false, "数据包写入失败：采集记录读取失败：" + run.journal->path()};
        }
        finish(one);
        content += package::buildRow(one.front(), settings.layout, settings.hosts.mallItem);
    }
    if (!logged) {
        one.clear();
        finish(one);
    }
    const package::PackageWriteResult written = package::writePackageBytes(content, run.location.packagePath);
    std::string().swap(content);
#if defined(__GLIBC__)
    // the package's text is a job's largest allocation, made again for every part of a split job, often on another
    // thread: its pages go back to the system, so a long job's memory stays that of one package
    ::malloc_trim(0);
#endif
    return written;
}

void CollectionJob::writeIncompleteList(Run& run) const {
    // "ITEMID<TAB>what it lacks" a line, beside the package, for the review of the package; none when all are whole
    std::string lines;
    {
        std::lock_guard lock(run.rowsMutex);
        for (const int item : run.queue->itemsWithRows()) {
            const RowSlot& slot = run.slots[static_cast<std::size_t>(item - 1)];
            std::string lacks;
            for (const MissingDatum& datum : slot.missing) {
                lacks += (lacks.empty() ? "" : "；") + datum.what + "：" + datum.cause;
            }
            if (!lacks.empty()) {
                lines += slot.itemId + "\t" + lacks + "\r\n";
            }
        }
    }
    const std::filesystem::path file = text::filePath(run.location.packagePath + kIncompleteSuffix);
    std::error_code error;
    if (lines.empty()) {
        std::filesystem::remove(file, error);
    } else if ((error = app::replaceFileAtomically(file, lines, app::ParentFolders::mustExist))) {
        logLine(" 不完整宝贝清单写入失败：" + run.location.packagePath + kIncompleteSuffix + " (" +
                app::failureReason(error) + ")");
    }
}

bool CollectionJob::startNextPart(const std::shared_ptr<Run>& finished) {
    const JobPart& part = finished->part;
    const ItemQueue::Counts counts = finished->queue->counts();
    const int done = part.numberOffset + counts.total;
    if (!part.split || done >= part.jobTotal) {
        return false;
    }
    auto next = std::make_shared<Run>();
    next->control = finished->control;
    next->settings = finished->settings;
    next->part = part;
    next->part.number = part.number + 1;
    next->part.numberOffset = done;
    // the part's rows follow the rows the earlier parts left in the list (their failed items)
    next->part.firstRow = part.firstRow + static_cast<std::size_t>(counts.total - counts.succeeded);
    next->before = finished->before;
    next->before.succeeded += counts.succeeded;
    next->before.failed += counts.total - counts.succeeded;
    next->before.packagePaths.push_back(finished->location.packagePath);
    {
        std::lock_guard lock(finished->rowsMutex);
        for (const int item : finished->queue->itemsWithRows()) {
            const RowSlot& slot = finished->slots[static_cast<std::size_t>(item - 1)];
            if (!slot.missing.empty()) {
                next->before.incomplete.push_back({part.numberOffset + item, slot.itemId, slot.missing});
            }
        }
    }
    next->location = locationOf(partPath(part.seriesPath, next->part.number));
    const int size = std::min(kItemsPerPackage, part.jobTotal - done);
    next->slots.resize(static_cast<std::size_t>(size));
    next->queue = std::make_unique<ItemQueue>(size, std::vector<bool>(static_cast<std::size_t>(size), false));
    std::error_code error;
    const bool ownImageFolder =
        std::filesystem::create_directories(text::filePath(next->location.imageFolder()), error);
    std::optional<FoundJournal> old = readJournal(journalPathOf(next->location.packagePath));
    if (old && !old->readable()) {
        old.reset(); // not known to be this job's: left alone, and the part goes on without a journal
    }
    openJournal(*next, std::move(old), JournalChoice::Restart, ownImageFolder);
    {
        // a stop either came first and ends the job here, or finds the next part and stops that
        std::lock_guard lock(m_stateMutex);
        if (finished->control->stopRequested()) {
            if (next->journal) {
                next->journal->remove();
            }
            return false;
        }
        m_run = next;
    }
    if (m_config.observer != nullptr) {
        m_config.observer->onPartWritten(finished->location.packagePath);
    }
    {
        std::lock_guard lock(finished->doneMutex);
        finished->done = true;
    }
    startWorkers(next);
    return true;
}

} // namespace fenwright::collect
