#include "ui/collect_tab.h"
#include "ui/job_controller.h"
#include "ui/job_questions.h"
#include "ui/qt_text.h"

#include <QPushButton>

namespace fenwright::ui {

void JobController::answerBlock(const QString& reason) {
    if (!job().isRunning()) {
        return;
    }
    switch (askAfterBlock(m_tab.window(), reason)) {
    case BlockAnswer::OpenLogin:
        // a login or a passed verification lifts the block; the job goes on once the window closes
        if (m_openLoginWindow) {
            m_openLoginWindow();
        }
        job().resume();
        break;
    case BlockAnswer::WaitAndContinue:
        job().resume();
        break;
    case BlockAnswer::Stop:
        // the journal stays: the next "生成数据包" offers to go on
        job().stop(false);
        m_tab.showJobRunning(false);
        break;
    }
}

} // namespace fenwright::ui
