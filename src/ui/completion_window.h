#pragma once

#include "collect/job_observer.h"

#include <QDialog>
#include <QPointer>
#include <string>

class QLabel;
class QPushButton;

namespace fenwright::ui {

struct AppContext;
class PageWindow;

// "复制完成！": the counts of a finished job and the ways on from there (the package folder, why items failed,
// how to upload). Non-modal; it deletes itself when closed.
class CompletionWindow : public QDialog {
    Q_OBJECT
public:
    CompletionWindow(AppContext& context, const collect::JobSummary& summary, QWidget* parent = nullptr);

    QLabel* totalLabel() const { return m_total; }
    QLabel* succeededLabel() const { return m_succeeded; }
    // "其中不完整：": the rows written short of some data (always shown).
    QLabel* incompleteLabel() const { return m_incomplete; }
    QLabel* failedLabel() const { return m_failed; }
    // Shown only after a stop that left items undone.
    QLabel* notAttemptedLabel() const { return m_notAttempted; }
    QPushButton* openFolderButton() const { return m_openFolder; }
    QPushButton* failureHelpButton() const { return m_failureHelp; }
    QPushButton* tutorialButton() const { return m_tutorial; }
    // "查看数据包": shown when the package was written.
    QPushButton* reviewButton() const { return m_review; }
    // The page window the last help button opened (null before, or once it was closed).
    PageWindow* pageWindow() const;

private:
    void openPage(const QString& caption, const QUrl& address);

    AppContext& m_context;
    std::string m_packageFolder;
    std::string m_packagePath;
    QLabel* m_total = nullptr;
    QLabel* m_succeeded = nullptr;
    QLabel* m_incomplete = nullptr;
    QLabel* m_failed = nullptr;
    QLabel* m_notAttempted = nullptr;
    QPushButton* m_openFolder = nullptr;
    QPushButton* m_failureHelp = nullptr;
    QPushButton* m_tutorial = nullptr;
    QPushButton* m_review = nullptr;
    QPointer<PageWindow> m_page;
};

} // namespace fenwright::ui
