/*
 * Mirrors the shared item list into the list file in the data folder and takes in rows that other
 * programs write there. Every change to the list reaches listChanged through the observer calls.
 * listChanged posts scheduleSync to this object's thread once per burst, and scheduleSync starts a
 * 150 ms single-shot timer whose timeout runs sync. sync hands ListKeeper::sync to a background
 * thread, which posts settle when it ends. settle collects the result through finishMerge, logs it
 * through tell and report, and reschedules if a change arrived in the meantime. saveNow and settle
 * let callers wait for a running merge, or write at once.
 */
#include "ui/list_file_sync.h"

#include "text/edge_text.h"

#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QTimer>
#include <utility>

namespace fenwright::ui {

namespace {

// Changes that come in a burst (a crawl's page of rows, a dedupe) go into one write.
constexpr int kSyncDelayMilliseconds = 150;
// The number of bytes of a bad line that the log quotes, cut by shownPart.
constexpr std::size_t kShownLineBytes = 60;

// At most `bytes` of a GBK line, never half of a character.
std::string shownPart(const std::string& gbk, std::size_t bytes) {
    // A byte of 0x81 or above starts a two-byte character. For example, with bytes = 3 and a line
    // of "ab" plus one two-byte character, the loop stops at 2 (2 + 2 > 3) and returns "ab".
    std::size_t at = 0;
    while (at < gbk.size()) {
        const std::size_t width = static_cast<unsigned char>(gbk[at]) >= 0x81 ? 2 : 1;
        if (at + width > bytes) {
            break;
        }
        at += width;
    }
    return gbk.substr(0, at);
}

bool isProblem(itemlist::ListUpdateState state) {
    // Written and Unchanged are the healthy states; report logs every other state.
    return state != itemlist::ListUpdateState::Written && state != itemlist::ListUpdateState::Unchanged;
}

itemlist::ListUpdateState asUpdateState(itemlist::ListReadState state) {
    switch (state) {
    case itemlist::ListReadState::Read:
    // A file that does not exist yet at start-up gives nothing to report, the same as a file read
    // without trouble.
    case itemlist::ListReadState::Missing:
        return itemlist::ListUpdateState::Unchanged;
    case itemlist::ListReadState::Unreadable:
        return itemlist::ListUpdateState::Unreadable;
    case itemlist::ListReadState::BadLine:
        break;
    }
    return itemlist::ListUpdateState::BadLine;
}

} // namespace

ListFileSync::ListFileSync(AppContext& context, std::function<bool()> jobRunning, QObject* parent)
    : QObject(parent), m_context(context), m_jobRunning(std::move(jobRunning)),
      m_keeper(itemlist::ListKeeper::listFileOf(context.dataFolder)) {
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kSyncDelayMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &ListFileSync::sync);
    // Loading happens before the object registers as an observer, so the load itself never reaches
    // listChanged. Because m_lastReported starts as Written, a clean load logs nothing.
    const itemlist::ListFileContent loaded = m_keeper.load(m_context.items);
    report(asUpdateState(loaded.state), loaded.badLineNumber, loaded.badLine);
    m_context.items.addObserver(this);
    // the file is replaced by a rename, so its folder is what shows another program's write
    m_watcher = new QFileSystemWatcher(this);
    m_watcher->addPath(QString::fromStdU16String(m_context.dataFolder.u16string()));
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &ListFileSync::scheduleSync);
    // the program ends without destructors once the event loop returns (a session ending, say)
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &ListFileSync::saveNow);
}

ListFileSync::~ListFileSync() {
    m_context.items.removeObserver(this);
    saveNow();
}

void ListFileSync::onRowAppended(std::size_t, const itemlist::ItemRow&) {
    listChanged();
}
void ListFileSync::onRowRemoved(std::size_t) {
    listChanged();
}
void ListFileSync::onCleared() {
    listChanged();
}
void ListFileSync::onRowsAppended(std::size_t, const std::vector<itemlist::ItemRow>&) {
    listChanged();
}
void ListFileSync::onRowsRemoved(const std::vector<itemlist::RowRange>&) {
    listChanged();
}

void ListFileSync::listChanged() {
    // called on any thread with the list locked: only a note to this object's thread, once per burst
    if (m_posted.exchange(true)) {
        return;
    }
    QMetaObject::invokeMethod(this, &ListFileSync::scheduleSync, Qt::QueuedConnection);
}

void ListFileSync::scheduleSync() {
    m_posted = false;
    // A running timer is not restarted, so a steady stream of changes still writes every 150 ms
    // instead of being put off indefinitely.
    if (!m_timer->isActive()) {
        m_timer->start();
    }
}

void ListFileSync::saveNow() {
    settle();
    // After settle, finishMerge may have started the timer again. Any pending request is written
    // here on the calling thread, not on a background thread.
    if (m_timer->isActive() || m_posted || m_syncAgain) {
        m_timer->stop();
        m_posted = false;
        m_syncAgain = false;
        tell(m_keeper.sync(m_context.items, !m_jobRunning()));
    }
}

void ListFileSync::settle() {
    // A queued settle that arrives after saveNow or a job's start has already collected the result
    // finds no valid future and does nothing.
    if (m_merge.valid()) {
        finishMerge();
    }
}

void ListFileSync::sync() {
    m_posted = false;
    // Only one merge runs at a time. A request made during a merge is remembered, and finishMerge
    // schedules it afresh.
    if (m_merge.valid()) {
        m_syncAgain = true;
        return;
    }
    // whether a job reads the list is asked here, on the thread that starts jobs; a job's start settles first
    const bool adoptOthers = !m_jobRunning();
    m_merge = std::async(std::launch::async, [this, adoptOthers] {
        itemlist::ListKeeper::SyncResult result = m_keeper.sync(m_context.items, adoptOthers);
        QMetaObject::invokeMethod(this, &ListFileSync::settle, Qt::QueuedConnection);
        return result;
    });
}

void ListFileSync::finishMerge() {
    // get blocks until the background sync returns and then leaves m_merge invalid, which is what
    // merging() reports.
    const itemlist::ListKeeper::SyncResult result = m_merge.get();
    tell(result);
    if (m_syncAgain) {
        m_syncAgain = false;
        scheduleSync();
    }
}

void ListFileSync::tell(const itemlist::ListKeeper::SyncResult& result) {
    report(result.state, result.badLineNumber, result.badLine);
    if (result.adoptedRows != 0 || result.droppedRows != 0) {
        m_context.log.logLine("  宝贝列表已被其他程序改动：新增 " + std::to_string(result.adoptedRows) +
                              " 个宝贝，去除 " + std::to_string(result.droppedRows) + " 个宝贝");
    }
}

void ListFileSync::report(itemlist::ListUpdateState state, std::size_t badLineNumber, const std::string& badLine) {
    // Only moves into, out of or between problem states are logged. Written after Unchanged stays
    // silent, and so does a second WriteFailed in a row, while Written after WriteFailed logs the
    // recovery line at the end.
    if (state == m_lastReported || (!isProblem(state) && !isProblem(m_lastReported))) {
        m_lastReported = state;
        return;
    }
    m_lastReported = state;
    const std::string file = "  列表文件 " + text::gbkFileName(listFile());
    switch (state) {
    case itemlist::ListUpdateState::BadLine:
        m_context.log.logLine(file + " 第 " + std::to_string(badLineNumber) + " 行不是宝贝（" +
                              shownPart(badLine, kShownLineBytes) + "），列表的改动不会写入该文件");
        return;
    case itemlist::ListUpdateState::Missing:
    case itemlist::ListUpdateState::Unreadable:
        m_context.log.logLine(file + " 无法读取，列表的改动不会写入该文件");
        return;
    case itemlist::ListUpdateState::WriteFailed:
        m_context.log.logLine(file + " 写入失败，列表的改动尚未保存");
        return;
    case itemlist::ListUpdateState::Written:
    case itemlist::ListUpdateState::Unchanged:
        break;
    }
    m_context.log.logLine(file + " 已恢复正常，列表的改动已保存");
}

} // namespace fenwright::ui
