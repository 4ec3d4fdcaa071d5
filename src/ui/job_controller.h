#pragma once

#include "collect/collection_job.h"
#include "collect/job_observer.h"
#include "package/wizard_options.h"
#include "ui/app_context.h"
#include "ui/job_progress_relay.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace fenwright::ui {

class BlockQuestion;
class CollectTab;
class CompletionWindow;

// The desktop side of the collection job: "生成数据包", "暂停"/"继续", "停止", "更改" and the path box, the
// control states and the completion window. The job reports on its worker threads; every report is replayed
// on this object's thread.
class JobController : public QObject, private collect::JobObserver {
    Q_OBJECT
public:
    JobController(AppContext& context, CollectTab& tab, std::function<void()> openLoginWindow,
                  QObject* parent = nullptr);
    // Stops a running job without writing and waits for its workers.
    ~JobController() override;

    void generate();
    void togglePause();
    // The Yes/No/Cancel question; 是 writes what is finished (off this thread), 否 ends without writing.
    void stop();
    // "更改" with the chosen path; false (and the "提示" message) when refused.
    bool changePath(const QString& chosen);

    // The options of the last confirmed generation wizard; all off until one is confirmed.
    const package::WizardOptions& wizardOptions() const { return m_wizardOptions; }

    collect::CollectionJob& job();
    // The completion window of the last job, while it is open.
    CompletionWindow* completionWindow() const;
    // The block question, while it is open.
    BlockQuestion* blockQuestion() const;

signals:
    // A job is about to start reading the list by row number: whatever changes the list from outside settles now.
    void jobStarting();
    // The job has ended and the controls are idle again (after the completion window, when there is one).
    void jobEnded(const collect::JobSummary& summary);

private:
    void onItemDone(int workerIndex, int itemNumber, bool succeeded) override;
    void onJobFinished(const collect::JobSummary& summary) override;
    void finish(const collect::JobSummary& summary);
    // The job paused itself for a block: the question, then resume, the login window or stop (job_block_answer.cpp).
    void answerBlock(const QString& reason);
    void resumeAfterBlock();
    void openCompletionWindow();
    // Where the package of the next job goes, from the path box; none (after the "提示") when the box is refused.
    std::optional<collect::PackageRequest> packageRequest();
    void joinStopper();

    AppContext& m_context;
    CollectTab& m_tab;
    std::function<void()> m_openLoginWindow;
    package::WizardOptions m_wizardOptions;
    collect::JobSummary m_lastSummary;
    QPointer<CompletionWindow> m_completion;
    QPointer<BlockQuestion> m_blockQuestion;
    app::JobPacing m_jobPacing;       // the running job's, taken at its start
    int m_blockWaits = 0;             // waits of the running job so far
    std::thread m_stopper;            // writes the package of "停止" → 是 away from the window's thread
    JobProgressRelay m_progressRelay; // the job's observer: the progress bar, then this controller
    // Last: destroyed first, so no worker reports to a half-destroyed controller.
    std::unique_ptr<collect::CollectionJob> m_job;
};

} // namespace fenwright::ui
