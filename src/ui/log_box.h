#pragma once

#include "app/log_sink.h"

#include <QPlainTextEdit>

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
    void appendAtEnd(const QString& text);

    app::OperationLog& m_log;
};

} // namespace fenwright::ui
