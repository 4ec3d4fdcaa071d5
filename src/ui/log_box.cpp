#include "ui/log_box.h"

#include "app/operation_log.h"
#include "ui/qt_text.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

namespace fenwright::ui {

namespace {
// A long job logs dozens of lines a second: the box takes them in at most this often, one layout and one
// repaint for all of them instead of one per line.
constexpr qint64 kShowIntervalMilliseconds = 100;
} // namespace

LogBox::LogBox(app::OperationLog& log, QWidget* parent) : QPlainTextEdit(parent), m_log(log) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    m_showTimer = new QTimer(this);
    m_showTimer->setSingleShot(true);
    connect(m_showTimer, &QTimer::timeout, this, &LogBox::showPending);
    m_log.addSink(this);
    appendAtEnd(toQString(m_log.text()));
}

LogBox::~LogBox() {
    m_log.removeSink(this);
}

void LogBox::onLogText(std::string_view gbkText) {
    // Called under the log's lock on any thread, so in the log's order: convert here, show on the box's own thread.
    const QString text = toQString(gbkText);
    bool first = false;
    {
        std::lock_guard lock(m_pendingMutex);
        first = m_pending.isEmpty();
        m_pending += text;
    }
    if (first) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                const qint64 since = m_sinceShown.isValid() ? m_sinceShown.elapsed() : kShowIntervalMilliseconds;
                if (since >= kShowIntervalMilliseconds) {
                    showPending();
                } else if (!m_showTimer->isActive()) {
                    m_showTimer->start(static_cast<int>(kShowIntervalMilliseconds - since));
                }
            },
            Qt::QueuedConnection);
    }
}

void LogBox::showPending() {
    QString text;
    {
        std::lock_guard lock(m_pendingMutex);
        text.swap(m_pending);
    }
    m_sinceShown.start();
    appendAtEnd(text);
}

void LogBox::appendAtEnd(const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(shown);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

} // namespace fenwright::ui
