/*
 * Shows the counts of a finished collection job in a non-modal dialog that deletes itself when
 * closed. Only the package folder and path are copied out of the JobSummary, so the summary does
 * not have to outlive the constructor. Buttons open the package folder, the review window, the
 * failure help page and the upload tutorial. The review button shows only when a package was
 * written, and failure help only when something failed. Page windows are parented to this dialog's
 * parent, so they outlive it.
 */
#include "ui/completion_window.h"

#include "text/edge_text.h"
#include "ui/app_context.h"
#include "ui/desktop_opening.h"
#include "ui/page_address.h"
#include "ui/page_window.h"
#include "ui/qt_text.h"
#include "ui/review_opening.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

namespace fenwright::ui {

CompletionWindow::CompletionWindow(AppContext& context, const collect::JobSummary& summary, QWidget* parent)
    : QDialog(parent), m_context(context), m_packageFolder(summary.packageFolder), m_packagePath(summary.packagePath) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(u8q(u8"复制完成！"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u8q(u8"复制已经完成："), this));
    m_total = new QLabel(u8q(u8"下载总数： ") + QString::number(summary.total), this);
    m_succeeded = new QLabel(u8q(u8"成功下载： ") + QString::number(summary.succeeded), this);
    // the rows written count finished and incomplete items alike; how many of them lack some data follows
    m_incomplete =
        new QLabel(u8q(u8"其中不完整： ") + QString::number(static_cast<qsizetype>(summary.incomplete.size())), this);
    m_failed = new QLabel(u8q(u8"下载失败： ") + QString::number(summary.failed), this);
    // a stop's undone items are not failures: they were never tried, and the failure help does not concern them
    m_notAttempted = new QLabel(u8q(u8"未采集（已停止）： ") + QString::number(summary.notAttempted), this);
    // Hidden when the stop left nothing undone, or when the job was not stopped at all.
    m_notAttempted->setVisible(summary.notAttempted != 0);
    for (QLabel* label : {m_total, m_succeeded, m_incomplete, m_failed, m_notAttempted}) {
        layout->addWidget(label);
    }
    m_openFolder = new QPushButton(u8q(u8"打开生成数据包的文件夹"), this);
    m_failureHelp = new QPushButton(u8q(u8"点击查看为什么会失败！"), this);
    m_tutorial = new QPushButton(u8q(u8"查看上传教程及解决上传中的问题"), this);
    m_review = new QPushButton(reviewCommandCaption(), this);
    m_review->setVisible(summary.packageWritten);
    for (QPushButton* button : {m_review, m_openFolder, m_failureHelp, m_tutorial}) {
        // autoDefault off means no button here becomes the default, so Enter does not press one of
        // them.
        button->setAutoDefault(false);
        layout->addWidget(button);
    }
    // Shown only when at least one item failed, so the help is not offered after a clean run.
    m_failureHelp->setVisible(summary.failed != 0);

    connect(m_openFolder, &QPushButton::clicked, this,
            [this] { openOrExplain(m_context, text::filePath(m_packageFolder), u8q(u8"数据包所在的文件夹")); });
    connect(m_review, &QPushButton::clicked, this,
            [this] { openReviewWindow(m_context, text::filePath(m_packagePath), parentWidget()); });
    connect(m_failureHelp, &QPushButton::clicked, this, [this] {
        // The button's own caption becomes the title of the page window.
        openPage(m_failureHelp->text(), pageAddress(m_context.pages.failureHelp, app::PageKey::failureHelp));
    });
    connect(m_tutorial, &QPushButton::clicked, this, [this] {
        openPage(m_tutorial->text(), pageAddress(m_context.pages.uploadTutorial, app::PageKey::uploadTutorial));
    });
}

// The page window opened most recently from this dialog.
PageWindow* CompletionWindow::pageWindow() const {
    return m_page.data();
}

// Each click opens a new window, and m_page remembers only the latest one.
void CompletionWindow::openPage(const QString& caption, const QUrl& address) {
    // parented to the main window, so the page stays open when this window is closed
    m_page = new PageWindow(caption, address, parentWidget());
    m_page->show();
}

} // namespace fenwright::ui
