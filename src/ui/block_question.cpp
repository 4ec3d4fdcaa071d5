/*
 * Puts a modeless question when collecting pauses, offering to open the login window, stop, or
 * wait. Choosing wait emits waitStarted and swaps the login and wait buttons for a continue-now
 * button and a countdown. A 200 ms timer then refreshes the countdown until the deadline, when the
 * continue answer is given automatically. Each answer stops the timer, closes the dialog as
 * accepted and then emits its signal. dismiss closes it as rejected without any signal.
 */
#include "ui/block_question.h"

#include "ui/job_questions.h"
#include "ui/qt_text.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace fenwright::ui {

namespace {
// the remaining seconds, rounded up: the label never shows 0 while the wait still runs
long long secondsLeft(std::chrono::steady_clock::duration left) {
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
    // Adding 999 before dividing rounds up: 1001 ms shows 2 and 1000 ms shows 1. Anything at or
    // below zero gives 0 through max.
    return std::max(0LL, (ms + 999) / 1000);
}
} // namespace

BlockQuestion::BlockQuestion(const QString& reason, std::chrono::milliseconds wait, QWidget* parent)
    : QDialog(parent), m_waitTime(wait) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(u8q(kBlockCaption));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    // The full wait is shown in whole seconds, rounded up the same way as the countdown.
    m_text =
        new QLabel(u8q(u8"采集已暂停：") + reason + u8q(u8"。\n\n可以打开登录窗口登录或完成验证后继续，也可以等待 ") +
                       QString::number(secondsLeft(wait)) +
                       u8q(u8" 秒后继续；停止后已采集的宝贝保存在采集记录中，下次可继续采集。"),
                   this);
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(380);
    top->addWidget(m_text, 1);
    layout->addLayout(top);
    m_countdown = new QLabel(this);
    m_countdown->setObjectName(QStringLiteral("countdown"));
    QFont bold = m_countdown->font();
    bold.setBold(true);
    m_countdown->setFont(bold);
    m_countdown->hide();
    // the countdown takes the place of the answers it replaces, so the window keeps its size
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_countdown);
    buttons->addStretch(1);
    m_login = new QPushButton(u8q(kOpenLoginButton), this);
    m_wait = new QPushButton(u8q(kWaitButton), this);
    m_goOn = new QPushButton(u8q(u8"立即继续"), this);
    m_stop = new QPushButton(u8q(kStopButton), this);
    m_goOn->hide();
    // Auto-default is off on every button, so Enter triggers only the explicit default: first
    // wait, later continue-now.
    for (QPushButton* button : {m_login, m_wait, m_goOn, m_stop}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    m_wait->setDefault(true);
    layout->addLayout(buttons);
    m_tick = new QTimer(this);
    m_tick->setInterval(200);
    connect(m_tick, &QTimer::timeout, this, &BlockQuestion::showRemaining);
    connect(m_login, &QPushButton::clicked, this, [this] { answer(&BlockQuestion::loginChosen); });
    connect(m_stop, &QPushButton::clicked, this, [this] { answer(&BlockQuestion::stopChosen); });
    connect(m_goOn, &QPushButton::clicked, this, [this] { answer(&BlockQuestion::goOnChosen); });
    connect(m_wait, &QPushButton::clicked, this, &BlockQuestion::startWait);
}

bool BlockQuestion::isCountingDown() const {
    return m_tick->isActive();
}

// Empty so that Escape, which calls reject, cannot close the question without an answer; callers
// close it with dismiss.
void BlockQuestion::reject() {}

void BlockQuestion::dismiss() {
    m_tick->stop();
    done(QDialog::Rejected);
}

void BlockQuestion::answer(void (BlockQuestion::*chosen)()) {
    m_tick->stop();
    // closed first: what the answer starts (the login window) must not open behind this question
    done(QDialog::Accepted);
    emit(this->*chosen)();
}

void BlockQuestion::startWait() {
    emit waitStarted(m_waitTime);
    // A zero or negative wait continues at once, and waitStarted has already been emitted for it.
    if (m_waitTime <= std::chrono::milliseconds::zero()) {
        answer(&BlockQuestion::goOnChosen);
        return;
    }
    m_login->hide();
    m_wait->hide();
    m_goOn->show();
    m_goOn->setDefault(true);
    m_countdown->show();
    // The deadline is fixed on the steady clock, so late ticks or a change to the system time do
    // not stretch the wait.
    m_waitEnd = std::chrono::steady_clock::now() + m_waitTime;
    // Called once before the timer starts, so the countdown is not blank for the first 200 ms.
    showRemaining();
    m_tick->start();
}

void BlockQuestion::showRemaining() {
    const auto left = m_waitEnd - std::chrono::steady_clock::now();
    // At or past the deadline the wait ends with the continue answer, which also stops the timer.
    if (left <= std::chrono::steady_clock::duration::zero()) {
        answer(&BlockQuestion::goOnChosen);
        return;
    }
    m_countdown->setText(QString::number(secondsLeft(left)) + u8q(u8" 秒后继续采集"));
}

} // namespace fenwright::ui
