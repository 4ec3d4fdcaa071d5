/*
 * Builds the resume-or-restart question from a journal notice. whyNotResumable picks the first
 * reason the journal cannot be continued. askResume shows the text and buttons that fit that
 * reason and turns the clicked button into a JournalChoice.
 */
#include "ui/job_questions.h"

#include "collect/job_snapshot.h"
#include "ui/qt_text.h"

#include <QMessageBox>
#include <QPushButton>

namespace fenwright::ui {

namespace {

// Why the journal can only be discarded; empty when it can be resumed.
QString whyNotResumable(const collect::JournalNotice& notice) {
    // The checks run in this order and the first match wins: a journal that is both another list's
    // and of an older format reports only the other list.
    if (!notice.unreadable.empty()) {
        return u8q(u8"保存位置中的采集记录无法读取（") + toQString(notice.unreadable) + u8q(u8"）：") +
               toQString(notice.path);
    }
    if (notice.otherList) {
        return u8q(u8"保存位置中有另一个列表未完成的采集记录。");
    }
    if (notice.olderFormat) {
        return u8q(u8"保存位置中的采集记录由旧版本写入，无法继续。");
    }
    if (!notice.otherPackage.empty()) {
        return u8q(u8"这份采集记录是为另一位置的数据包写的（文件夹已移动）：") + toQString(notice.otherPackage);
    }
    return {};
}

} // namespace

std::optional<collect::JournalChoice> askResume(QWidget* parent, const collect::JournalNotice& notice) {
    const QString refusal = whyNotResumable(notice);
    const QString text =
        !refusal.isEmpty()
            ? refusal + u8q(u8"\r\n\r\n点< 重新采集 >---删除那份采集记录，全部重新采集！")
            : u8q(u8"上次的采集没有完成，已采集 ") + QString::number(notice.collected) +
                  u8q(u8" 个宝贝。\r\n\r\n点< 继续采集 >---不再下载已采集的宝贝，接着采集其余的，沿用上次的选项：") +
                  toQString(collect::describeSnapshot(notice.options)) +
                  u8q(u8"\r\n\r\n点< 重新采集 >---删除采集记录，全部重新采集，采用本次向导的选项！");
    QMessageBox question(QMessageBox::Question, u8q(kResumeCaption), text, QMessageBox::NoButton, parent);
    // Without a resume button, the default falls to 重新采集.
    QPushButton* resume = !refusal.isEmpty() ? nullptr : question.addButton(u8q(kResumeButton), QMessageBox::YesRole);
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
    // Any outcome other than those two buttons, 取消 included, yields nullopt.
    return std::nullopt;
}

} // namespace fenwright::ui
