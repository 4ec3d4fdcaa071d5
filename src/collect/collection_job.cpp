#include "collect/collection_job.h"

#include "collect/job_run.h"
#include "itemlist/item_list.h"
#include "web/digest.h"
#include "web/edge_text.h"
#include "web/gbk_text.h"

#include <filesystem>
#include <utility>

namespace fenwright::collect {
namespace {

constexpr int kWorkerCount = 2; // numbered 1 and 2 in start order
constexpr std::size_t kMaxItems = 1000;
constexpr const char* kEmptyList = "列表内没有待采集的宝贝，请先粘贴地址点添加到列表后再点开始采集！";
constexpr const char* kTooManyItems = "每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！";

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

void CollectionJob::setPathBox(std::string text) {
    {
        std::lock_guard lock(m_stateMutex);
        m_pathBoxText = text;
    }
    if (m_config.observer != nullptr) {
        m_config.observer->onPathBoxChanged(text);
    }
}

std::string CollectionJob::pathBoxText() const {
    std::lock_guard lock(m_stateMutex);
    return m_pathBoxText;
}

PathChoice CollectionJob::changePath(std::string chosen) {
    PathChoice choice = choosePackagePath(std::move(chosen));
    {
        std::lock_guard lock(m_stateMutex);
        m_location = choice.location;
    }
    setPathBox(choice.pathBoxText);
    return choice;
}

bool CollectionJob::isRunning() const {
    const std::shared_ptr<Run> run = currentRun();
    if (!run) {
        return false;
    }
    std::lock_guard lock(run->jobLock);
    return !run->done;
}

PrepareResult CollectionJob::prepare(const std::string& savePathSetting) {
    itemlist::ItemList& list = *m_config.list;
    if (isRunning()) {
        return {};
    }
    if (list.rowCount() == 0) {
        return {false, kEmptyList, std::nullopt};
    }
    std::optional<FoundJournal> journal;
    if (pathBoxText() == kPathBoxHint) {
        // an unfinished job of this list goes on under its own package name
        const std::string folder = defaultPackageFolder(savePathSetting, m_config.desktopFolder);
        journal = folder.empty() ? std::nullopt : findJournalIn(folder, m_config.listKey);
        const PathChoice choice =
            journal ? choosePackagePath(journal->header.packagePath)
                    : defaultPackagePath(savePathSetting, m_config.desktopFolder, m_config.unixSeconds());
        if (!choice.accepted) {
            return {false, choice.message, std::nullopt};
        }
        {
            std::lock_guard lock(m_stateMutex);
            m_location = choice.location;
        }
        setPathBox(choice.pathBoxText);
    } else {
        std::lock_guard lock(m_stateMutex);
        if (m_location.packagePath != m_pathBoxText) {
            m_location = locationOf(m_pathBoxText);
        }
    }
    if (list.rowCount() > kMaxItems) {
        return {false, kTooManyItems, std::nullopt};
    }
    list.removeRowsWhere([](const itemlist::ItemRow& row) { return web::trimBlanks(row.id).empty(); });
    logLine("  准备开始采集宝贝……");
    std::lock_guard lock(m_stateMutex);
    if (!journal) {
        journal = readJournal(journalPathOf(m_location.packagePath));
    }
    PrepareResult result{true, {}, std::nullopt};
    if (journal) {
        result.journal = JournalNotice{journal->path, static_cast<int>(journal->entries.size()),
                                       journal->header.listKey != m_config.listKey};
    }
    m_foundJournal = std::move(journal);
    m_prepared = true;
    return result;
}

bool CollectionJob::start(JobSettings settings, JournalChoice choice) {
    if (isRunning()) {
        return false;
    }
    auto run = std::make_shared<Run>();
    std::optional<FoundJournal> journal;
    {
        std::lock_guard lock(m_stateMutex);
        if (!m_prepared) {
            return false;
        }
        if (choice == JournalChoice::Resume && m_foundJournal && m_foundJournal->header.listKey != m_config.listKey) {
            return false;
        }
        m_prepared = false;
        journal = std::exchange(m_foundJournal, std::nullopt);
        run->location = m_location;
        m_run = run;
    }
    run->settings = std::move(settings);
    run->total = static_cast<int>(m_config.list->rowCount());
    // only this run's successful rows may be selected when the completion deletes the selection
    m_config.list->clearSelection();
    std::error_code error;
    std::filesystem::create_directories(web::filePath(run->location.imageFolder()), error);
    openJournal(*run, std::move(journal), choice);
    if (run->succeededCount > 0 && m_config.observer != nullptr) {
        m_config.observer->onResumed(run->succeededCount, run->total);
    }
    std::lock_guard threads(m_threadsMutex);
    for (int index = 1; index <= kWorkerCount; ++index) {
        m_workerThreads.emplace_back(&CollectionJob::workerMain, this, run, index);
    }
    return true;
}

void CollectionJob::pause() {
    if (const auto run = currentRun()) {
        run->control.pause();
    }
}

void CollectionJob::resume() {
    if (const auto run = currentRun()) {
        run->control.resume();
    }
}

bool CollectionJob::isPaused() const {
    const auto run = currentRun();
    return run && run->control.isPaused();
}

void CollectionJob::wait() {
    std::lock_guard threads(m_threadsMutex);
    for (std::thread& worker : m_workerThreads) {
        if (worker.joinable()) {
            worker.join();
        }
    }
    m_workerThreads.clear();
}

} // namespace fenwright::collect
