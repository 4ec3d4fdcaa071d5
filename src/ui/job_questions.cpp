#include "ui/job_questions.h"

#include "ui/qt_text.h"

#include <QMessageBox>
#include <QPushButton>

namespace fenwright::ui {

std::optional<collect::JournalChoice> askResume(QWidget* parent, const collect::JournalNotice& notice) {
    const QString text =
        notice.otherList
            ? u8q(u8"保存位置中有另一个列表未完成的采集记录。\r\n\r\n点< 重新采集 >---删除那份采集记录，全部重新采集！")
            : u8q(u8"上次的采集没有完成，已采集 ") + QString::number(notice.collected) +
                  u8q(u8" 个宝贝。\r\n\r\n点< 继续采集 >---不再下载已采集的宝贝，接着采集其余的！\r\n\r\n"
                      u8"点< 重新采集 >---删除采集记录，全部重新采集！");
    QMessageBox question(QMessageBox::Question, u8q(kResumeCaption), text, QMessageBox::NoButton, parent);
    QPushButton* resume = notice.otherList ? nullptr : question.addButton(u8q(kResumeButton), QMessageBox::YesRole);
    QPushButton* restart = question.addButton(u8q(kRestartButton), QMessageBox::NoRole);
    question.addButton(u8q(u8"取消"), QMessageBox::RejectRole);
    question.setDefaultButton(resume != nullptr ? resume : restart);
    question.exec();
    if (resume != nullptr && question.clickedButton() == resume) {
        return collect::JournalChoice::Resume;
    }
    if (question.clickedButton() == restart) {
        return collect::JournalChoice::Restart;
    }
    return std::nullopt;
}

} // namespace fenwright::ui
