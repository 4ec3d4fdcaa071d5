#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace fenwright::ui {

// The start-up window: a picture, one status line and a progress bar; it never blocks.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);

    void setStatus(const QString& text);
    void setProgress(int percent);
    int progress() const;
    QString status() const;

private:
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
};

} // namespace fenwright::ui
