#include "collect/collection_job.h"

#include "collect/job_run.h"
#include "collect/job_snapshot.h"
#include "itemlist/item_list.h"
#include "text/edge_text.h"
#include "text/gbk_text.h"
#include "web/digest.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

namespace fenwright::collect {
namespace {

constexpr int kWorkerCount = 2; // numbered 1 and 2 in start order
constexpr std::size_t kMaxItems = 1000;
constexpr const char* kEmptyList = "列表内没有待采集的宝贝，请先粘贴地址点添加到列表后再点开始采集！";
constexpr const char* kTooManyItems = "每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！";

// The journal of a later package of a split job whose first package is `seriesPath`.
std::optional<FoundJournal> findPartJournal(const PackageLocation& location, const std::string& listKey) {
    std::optional<FoundJournal> found = findJournalIn(location.packageFolder, listKey);
    if (found && found->header.seriesPath == location.packagePath) {
        return found;
    }
    return std::nullopt;
}

// The package's pictures are named in its descriptions by full path ("file://" + path), so a path relative to the
// working folder would name a host there and a different folder to every other program.
PackageLocation absoluteLocation(const PackageLocation& chosen) {
    const std::filesystem::path path = text::filePath(chosen.packagePath);
    if (path.is_absolute()) {
        return chosen;
    }
    return locationOf(text::gbkFileName(std::filesystem::absolute(path).lexically_normal()));
}

} // namespace

CollectionJob::CollectionJob(JobConfig config) : m_config(std::move(config)) {
    if (!m_config.unixSeconds) {
        m_config.unixSeconds = [] { return web::unixTimeText(true); };
    }
}

CollectionJob::~CollectionJob() {
    stop(false);
    wait();
}

std::shared_ptr<CollectionJob::Run> CollectionJob::currentRun() const {
    std::lock_guard lock(m_stateMutex);
    return m_run;
}

void CollectionJob::logLine(const std::string& message) const {
    if (m_config.logLine) {
        m_config.logLine(message);
    }
}

bool CollectionJob::isRunning() const {
    const std::shared_ptr<Run> run = currentRun();
    if (!run) {
        return false;
    }
    std::lock_guard lock(run->doneMutex);
    return !run->done;
}

PrepareResult CollectionJob::prepare(const PackageRequest& request) {
    itemlist::ItemList& list = *m_config.list;
    if (isRunning()) {
        return {};
    }
    std::optional<FoundJournal> journal;
    PackageLocation location;
    const std::string defaultFolder =
        request.chosen ? std::string() : defaultPackageFolder(request.savePathSetting, m_config.desktopFolder);
    if (request.chosen) {
        location = absoluteLocation(*request.chosen);
        journal = readJournal(journalPathOf(location.packagePath));
    } else if (!defaultFolder.empty()) {
        journal = findJournalIn(defaultFolder, m_config.listKey);
    }
    if (journal && journal->readable() && journal->finished && journal->header.listKey == m_config.listKey) {
        // the package is there: only the list's change is left, and the next package gets a name of its own
        completeEndedJob(*journal);
        journal.reset();
    }
    if (list.rowCount() == 0) {
        return {false, kEmptyList, std::nullopt, {}};
    }
    if (!request.chosen) {
        // an unfinished job of this list goes on under its own package name
        const PathChoice choice =
            journal ? choosePackagePath(journal->header.packagePath)
                    : defaultPackagePath(request.savePathSetting, m_config.desktopFolder, m_config.unixSeconds());
        if (!choice.accepted) {
            return {false, choice.message, std::nullopt, {}};
        }
        location = choice.location;
    }
    if (list.rowCount() > kMaxItems && !request.split) {
        return {false, kTooManyItems, std::nullopt, location};
    }
    list.removeRowsWhere([](const itemlist::ItemRow& row) { return text::trimBlanks(row.id).empty(); });
    logLine("  准备开始采集宝贝……");
    if (!journal) {
        journal = readJournal(journalPathOf(location.packagePath));
    }
    if (!journal && request.split) {
        journal = findPartJournal(location, m_config.listKey);
    }
    PrepareResult result{true, {}, std::nullopt, location};
    if (journal) {
        JournalNotice notice;
        notice.path = journal->path;
        notice.unreadable = journal->problem;
        if (journal->readable()) {
            const JournalHeader& header = journal->header;
            notice.collected = static_cast<int>(journal->entries.size());
            notice.otherList = header.listKey != m_config.listKey;
            notice.olderFormat = header.formatVersion < 2;
            // a journal lies beside its own package: one that names another was moved here with its folder
            if (journalPathOf(header.packagePath) != journal->path) {
                notice.otherPackage = header.packagePath;
            }
            notice.options = header.options;
        }
        result.journal = std::move(notice);
    }
    std::lock_guard lock(m_stateMutex);
    m_prepared = Prepared{std::move(location), std::move(journal), request.split};
    return result;
}

void CollectionJob::completeEndedJob(const FoundJournal& found) {
    std::set<std::string> ids;
    for (const JournalEntry& entry : found.entries) {
        ids.insert(entry.record.itemId);
    }
    const std::size_t removed =
        m_config.list->removeRowsWhere([&ids](const itemlist::ItemRow& row) { return ids.contains(row.id); });
    const bool saved = !m_config.saveList || m_config.saveList();
    if (saved) {
        std::error_code error;
        std::filesystem::remove(text::filePath(found.path), error);
    }
    logLine("  上次的采集已写入数据包" + found.header.packagePath + "，已从列表中删除其中的 " +
            std::to_string(removed) + " 个宝贝" + (saved ? "" : "（列表未能保存）"));
}

void CollectionJob::atStep(std::string_view step) const {
    if (m_config.atStep) {
        m_config.atStep(step);
    }
}

bool CollectionJob::start(JobSettings settings, JournalChoice choice) {
    if (isRunning()) {
        return false;
    }
    auto run = std::make_shared<Run>();
    Prepared prepared;
    {
        std::lock_guard lock(m_stateMutex);
        if (!m_prepared) {
            return false;
        }
        const std::optional<FoundJournal>& journal = m_prepared->journal;
        if (choice == JournalChoice::Resume && journal &&
            (!journal->readable() || journal->header.listKey != m_config.listKey || journal->header.formatVersion < 2 ||
             journalPathOf(journal->header.packagePath) != journal->path)) {
            return false;
        }
        prepared = std::move(*m_prepared);
        m_prepared.reset();
    }
    run->control = std::make_shared<JobControl>();
    if (choice == JournalChoice::Resume && prepared.journal) {
        // one set of options per job: the later rows are written as the earlier ones were
        applySnapshot(prepared.journal->header.options, settings);
        logLine("  继续采集沿用上次开始时的选项：" + describeSnapshot(prepared.journal->header.options));
    }
    run->settings = std::make_shared<const JobSettings>(std::move(settings));
    const int rows = static_cast<int>(m_config.list->rowCount());
    run->part.jobTotal = rows;
    run->part.split = prepared.split;
    run->location = prepared.location;
    run->part.seriesPath = prepared.location.packagePath;
    if (prepared.journal && prepared.journal->readable()) {
        // a journal names its own package: a later package of a split job goes on under its name
        const JournalHeader& header = prepared.journal->header;
        run->location = locationOf(header.packagePath);
        run->part.number = header.partNumber;
        run->part.seriesPath = header.seriesPath.empty() ? header.packagePath : header.seriesPath;
    }
    const int partSize = prepared.split ? std::min(rows, static_cast<int>(kMaxItems)) : rows;
    std::error_code error;
    const bool ownImageFolder = std::filesystem::create_directories(text::filePath(run->location.imageFolder()), error);
    run->slots.resize(static_cast<std::size_t>(partSize));
    std::vector<bool> collectedBefore(static_cast<std::size_t>(partSize), false);
    run->queue = std::make_unique<ItemQueue>(partSize, collectedBefore);
    openJournal(*run, std::move(prepared.journal), choice, ownImageFolder);
    const int resumed = run->queue->counts().succeeded;
    if (resumed > 0 && m_config.observer != nullptr) {
        m_config.observer->onResumed(resumed, run->part.jobTotal);
    }
    {
        std::lock_guard lock(m_stateMutex);
        m_run = run;
    }
    startWorkers(run);
    return true;
}

void CollectionJob::startWorkers(const std::shared_ptr<Run>& run) {
    std::lock_guard threads(m_threadsMutex);
    // started by the worker that completed a split job's part: the earlier parts' other workers have left, and are
    // joined here so that a job of many parts does not keep a thread's stack for each
    const bool fromWorker = std::any_of(m_workerThreads.begin(), m_workerThreads.end(), [](const std::thread& worker) {
        return worker.get_id() == std::this_thread::get_id();
    });
    if (fromWorker) {
        std::erase_if(m_workerThreads, [](std::thread& worker) {
            if (worker.get_id() == std::this_thread::get_id()) {
                return false;
            }
            worker.join();
            return true;
        });
    }
    for (int index = 1; index <= kWorkerCount; ++index) {
        m_workerThreads.emplace_back(&CollectionJob::workerMain, this, run, index);
    }
}

void CollectionJob::pause() {
    if (const auto run = currentRun()) {
        run->control->pause();
    }
}

void CollectionJob::resume() {
    if (const auto run = currentRun()) {
        run->control->resume();
    }
}

void CollectionJob::waitUntilWorkersHeld(int workers) {
    if (const auto run = currentRun()) {
        run->control->waitUntilHeld(workers);
    }
}

bool CollectionJob::isPaused() const {
    const auto run = currentRun();
    return run && run->control->isPaused();
}

void CollectionJob::wait() {
    // the worker that completes a part of a split job starts the next part's workers: join until none is left
    for (;;) {
        std::vector<std::thread> workers;
        {
            std::lock_guard threads(m_threadsMutex);
            workers.swap(m_workerThreads);
        }
        if (workers.empty()) {
            return;
        }
        for (std::thread& worker : workers) {
            if (worker.joinable()) {
                worker.join();
            }
        }
    }
}

} // namespace fenwright::collect
