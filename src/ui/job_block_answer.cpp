#include "collect/block_watch.h"
#include "ui/block_question.h"
#include "ui/collect_tab.h"
#include "ui/job_controller.h"
#include "ui/qt_text.h"

#include <limits>
#include <string>

namespace fenwright::ui {

namespace {
// "1.5" for 1500 ms
std::string secondsText(std::chrono::milliseconds wait) {
    const long long tenths = wait.count() / 100;
    return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "");
}
} // namespace

void JobController::answerBlock(const QString& reason) {
    // one question at a time: the open one answers for every notice of the block it asks about
    if (!job().isRunning() || m_blockQuestion) {
        return;
    }
    // the command line's waits (doubling, at most 16 times as long), without its limit: the user decides to stop
    app::JobPacing pacing = m_jobPacing;
    pacing.blockWaits = std::numeric_limits<int>::max();
    const std::chrono::milliseconds wait = collect::backOffDecision(pacing, m_blockWaits).wait;
    m_blockQuestion = new BlockQuestion(reason, wait, m_tab.window());
    // answered is gone: the block may come back the moment the job goes on, and that asks anew
    connect(m_blockQuestion, &QDialog::finished, this, [this] { m_blockQuestion = nullptr; });
    connect(m_blockQuestion, &BlockQuestion::loginChosen, this, [this] {
        // a login or a passed verification lifts the block; the job goes on once the window closes
        if (m_openLoginWindow) {
            m_openLoginWindow();
        }
        resumeAfterBlock();
    });
    connect(m_blockQuestion, &BlockQuestion::waitStarted, this, [this](std::chrono::milliseconds started) {
        ++m_blockWaits;
        m_context.log.logLine("  等待 " + secondsText(started) + " 秒后继续采集（第 " + std::to_string(m_blockWaits) +
                              " 次等待）");
    });
    connect(m_blockQuestion, &BlockQuestion::goOnChosen, this, &JobController::resumeAfterBlock);
    connect(m_blockQuestion, &BlockQuestion::stopChosen, this, [this] {
        // the journal stays: the next "生成数据包" offers to go on
        if (job().isRunning()) {
            job().stop(false);
            m_tab.showJobRunning(false);
        }
    });
    m_blockQuestion->show();
}

void JobController::resumeAfterBlock() {
    if (job().isRunning()) {
        job().resume();
    }
}

} // namespace fenwright::ui
