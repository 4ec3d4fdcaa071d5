#pragma once

#include "itemlist/item_list_observer.h"
#include "itemlist/list_keeper.h"
#include "ui/app_context.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <future>
#include <string>

class QFileSystemWatcher;
class QTimer;

namespace fenwright::ui {

// Keeps the window's list in the data folder's list file: read at start-up, saved shortly after every change
// (changes of one moment go in one write), and other programs' changes to the file taken in when they land.
// The merge with the file runs on a thread of its own (it grows with the list), one at a time; its outcome is
// told on this object's thread. Problems with the file go to the operation log, each once.
class ListFileSync : public QObject, private itemlist::ItemListObserver {
    Q_OBJECT
public:
    // `jobRunning` tells whether a collection job reads the list by row number: no other program's rows come
    // in then.
    ListFileSync(AppContext& context, std::function<bool()> jobRunning, QObject* parent = nullptr);
    ~ListFileSync() override;

    const std::filesystem::path& listFile() const { return m_keeper.listFile(); }
    // Writes pending changes now (before the program ends at once).
    void saveNow();
    // Asks for a sync soon, also without own changes (to take in the other programs' rows).
    void scheduleSync();
    // Waits for a merge that is running, so that no other program's rows come in after this returns (a job is
    // about to read the list by row number).
    void settle();
    // Whether a merge runs now.
    bool merging() const { return m_merge.valid(); }

private:
    void onRowAppended(std::size_t index, const itemlist::ItemRow& row) override;
    void onRowRemoved(std::size_t index) override;
    void onCleared() override;
    void onRowsAppended(std::size_t first, const std::vector<itemlist::ItemRow>& rows) override;
    void onRowsRemoved(const std::vector<itemlist::RowRange>& ranges) override;
    void listChanged();
    void sync();
    void finishMerge();
    void tell(const itemlist::ListKeeper::SyncResult& result);
    void report(itemlist::ListUpdateState state, std::size_t badLineNumber, const std::string& badLine);

    AppContext& m_context;
    std::function<bool()> m_jobRunning;
    itemlist::ListKeeper m_keeper;
    QTimer* m_timer = nullptr;
    QFileSystemWatcher* m_watcher = nullptr;
    std::atomic<bool> m_posted{false};
    std::future<itemlist::ListKeeper::SyncResult> m_merge; // the merge that runs, if one does
    bool m_syncAgain = false;                              // a change came in while a merge ran
    itemlist::ListUpdateState m_lastReported = itemlist::ListUpdateState::Written;
};

} // namespace fenwright::ui
