#pragma once

#include "app/log_sink.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QString>
#include <mutex>

class QTimer;

namespace fenwright::app {
class OperationLog;
}

namespace fenwright::ui {

// The "操作记录" box: shows the OperationLog and grows with it; the user cannot edit it.
class LogBox : public QPlainTextEdit, private app::LogSink {
    Q_OBJECT
public:
    explicit LogBox(app::OperationLog& log, QWidget* parent = nullptr);
    ~LogBox() override;

private:
    void onLogText(std::string_view gbkText) override;
    void showPending();
    void appendAtEnd(const QString& text);

    app::OperationLog& m_log;
    // text logged on other threads, not yet shown; lines that come close together are shown in one go
    std::mutex m_pendingMutex;
    QString m_pending;
    QTimer* m_showTimer = nullptr;
    QElapsedTimer m_sinceShown;
};

} // namespace fenwright::ui
