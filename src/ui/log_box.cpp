#include "ui/log_box.h"

#include "app/operation_log.h"
#include "ui/qt_text.h"

#include <QScrollBar>
#include <QTextCursor>

namespace fenwright::ui {

LogBox::LogBox(app::OperationLog& log, QWidget* parent) : QPlainTextEdit(parent), m_log(log) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    m_log.addSink(this);
    appendAtEnd(toQString(m_log.text()));
}

LogBox::~LogBox() {
    m_log.removeSink(this);
}

void LogBox::onLogText(std::string_view gbkText) {
    // Called under the log's lock on any thread: convert here, show on the box's own thread.
    QString text = toQString(gbkText);
    QMetaObject::invokeMethod(
        this, [this, text] { appendAtEnd(text); }, Qt::QueuedConnection);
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
