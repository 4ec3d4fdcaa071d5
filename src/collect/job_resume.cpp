#include "collect/collection_job.h"
#include "collect/job_run.h"
#include "collect/job_snapshot.h"
#include "itemlist/item_list.h"
#include "text/edge_text.h"

#include <filesystem>
#include <map>
#include <set>
#include <utility>

// The journal side of CollectionJob's start: a fresh journal, or the items of an unfinished run taken over.
namespace fenwright::collect {

void CollectionJob::openJournal(Run& run, std::optional<FoundJournal> found, JournalChoice choice,
                                bool ownImageFolder) {
    const std::string imageFolder = run.location.imageFolder();
    if (found && choice == JournalChoice::Resume && found->header.layout != run.settings->layout) {
        // the picture column differs between the layouts: a package of both would not import
        logLine("  采集记录的数据包格式与本次不同，重新采集全部宝贝");
        choice = JournalChoice::Restart;
    }
    if (found && choice == JournalChoice::Restart) {
        // exactly what that job created goes; an earlier format knew only its finished items' files
        std::vector<std::string> created = found->created;
        for (const JournalEntry& entry : found->entries) {
            created.insert(created.end(), entry.storedNames.begin(), entry.storedNames.end());
        }
        removeCreated(imageFolder, created, {});
        found.reset();
    }
    if (found) {
        run.journal = JobJournal::reopen(*found);
        adoptJournal(run, *found);
    } else {
        JournalHeader header;
        header.listKey = m_config.listKey;
        header.packagePath = run.location.packagePath;
        header.layout = run.settings->layout;
        header.seriesPath = run.part.split ? run.part.seriesPath : std::string();
        header.partNumber = run.part.number;
        header.options = snapshotOf(*run.settings);
        // replaces a journal of that name only when it is a file (an unreadable one the user chose to discard)
        run.journal = JobJournal::create(journalPathOf(run.location.packagePath), header);
        if (run.journal && ownImageFolder) {
            run.journal->noteCreated("");
        }
    }
    if (!run.journal) {
        logLine("  无法写入采集记录：" + journalPathOf(run.location.packagePath) + "，中断后须重新采集");
    }
}

void CollectionJob::adoptJournal(Run& run, const FoundJournal& found) {
    // what items in flight had created goes, so that they store theirs under the same names again; an item that
    // went without some of its data is collected again, for what it lacked
    std::set<std::string> keep;
    std::multimap<std::string, const JournalEntry*> byId;
    int again = 0;
    for (const JournalEntry& entry : found.entries) {
        if (!entry.missing.empty()) {
            ++again;
            continue;
        }
        keep.insert(entry.storedNames.begin(), entry.storedNames.end());
        byId.emplace(entry.record.itemId, &entry);
    }
    std::vector<std::string> created = found.created;
    for (const JournalEntry& entry : found.entries) {
        if (!entry.missing.empty()) {
            created.insert(created.end(), entry.storedNames.begin(), entry.storedNames.end());
            // the package holds the item only if it is collected again: a finished journal must not name it
            if (run.journal) {
                run.journal->noteDropped(entry.record.itemId);
            }
        }
    }
    removeCreated(run.location.imageFolder(), created, keep);
    // matched by id: rows added to or removed from the list since then move the numbers
    for (std::size_t index = 0; index < run.slots.size(); ++index) {
        const auto listed = m_config.list->row(run.part.firstRow + index);
        const auto match = listed ? byId.find(listed->id) : byId.end();
        if (match == byId.end()) {
            continue;
        }
        RowSlot& slot = run.slots[index];
        slot.itemId = listed->id;
        if (run.journal) {
            slot.spot = JournalSpot{match->second->offset, match->second->size};
        } else {
            slot.kept = std::make_unique<model::ItemRecord>(match->second->record);
        }
        run.queue->recordRow(static_cast<int>(index) + 1);
        byId.erase(match);
    }
    logLine("  继续上次未完成的采集：已采集 " + std::to_string(run.queue->counts().succeeded) +
            " 个宝贝，不再重新下载" + (found.tornTail ? "（最后一条不完整的记录已丢弃）" : "") +
            (again > 0 ? "；" + std::to_string(again) + " 个缺少数据的宝贝重新采集" : ""));
}

} // namespace fenwright::collect
