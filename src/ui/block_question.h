#pragma once

#include <QDialog>
#include <chrono>

class QLabel;
class QPushButton;
class QTimer;

namespace fenwright::ui {

// "访问受限": the job paused itself for a block. "打开登录窗口" and "停止" answer at once; "等待后继续" counts the
// wait down in the question itself, with "立即继续" to go on before its end. Not modal (the log and "停止" stay
// usable meanwhile) and without a nested event loop; it deletes itself when closed, and the job's end closes it.
class BlockQuestion : public QDialog {
    Q_OBJECT
public:
    BlockQuestion(const QString& reason, std::chrono::milliseconds wait, QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_text; }
    QPushButton* loginButton() const { return m_login; }
    QPushButton* waitButton() const { return m_wait; }
    QPushButton* stopButton() const { return m_stop; }
    // "立即继续", shown while the wait counts down.
    QPushButton* goOnButton() const { return m_goOn; }
    // "N 秒后继续采集", shown while the wait counts down.
    QLabel* countdownLabel() const { return m_countdown; }
    bool isCountingDown() const;

    // The close box and Escape leave the question open: the job stays paused until one of its answers.
    void reject() override;
    // Closes the question without an answer (the job has ended).
    void dismiss();

signals:
    void loginChosen();
    // "等待后继续": the wait has begun (logged by the controller).
    void waitStarted(std::chrono::milliseconds wait);
    // The wait is over, or "立即继续".
    void goOnChosen();
    void stopChosen();

private:
    void startWait();
    void showRemaining();
    void answer(void (BlockQuestion::*chosen)());

    std::chrono::milliseconds m_waitTime;
    std::chrono::steady_clock::time_point m_waitEnd;
    QLabel* m_text = nullptr;
    QLabel* m_countdown = nullptr;
    QPushButton* m_login = nullptr;
    QPushButton* m_wait = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_goOn = nullptr;
    QTimer* m_tick = nullptr;
};

} // namespace fenwright::ui
