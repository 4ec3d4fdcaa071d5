#include "ui/job_controller.h"

#include "app/folder_check.h"
#include "app/settings_state.h"
#include "collect/job_factory.h"
#include "collect/job_settings.h"
#include "collect/package_path.h"
#include "text/edge_text.h"
#include "ui/block_question.h"
#include "ui/collect_tab.h"
#include "ui/completion_window.h"
#include "ui/item_list_model.h"
#include "ui/job_questions.h"
#include "ui/qt_text.h"
#include "ui/wizard_memory.h"
#include "ui/wizard_window.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fenwright::ui {

namespace {

const char8_t* const kStopCaption = u8"是否将已完成的宝贝生成数据包！";
const char8_t* const kStopText = u8"点< 是 >---中止并将已完成的宝贝生成数据包！\r\n\r\n点< 否 >---直接中止！\r\n\r\n"
                                 u8"点<取消>---不中止返回继续处理！";

// The default path reserves its name by making the package's empty image folder; a start that goes no further
// takes it away again, so nothing is left behind. A chosen path or an unfinished job's folder is not ours to remove.
void releaseReservedFolder(const collect::PrepareResult& prepared, bool chosen) {
    if (chosen || prepared.journal) {
        return;
    }
    std::error_code error;
    std::filesystem::remove(text::filePath(prepared.location.imageFolder()), error); // only when still empty
}

} // namespace

JobController::JobController(AppContext& context, CollectTab& tab, std::function<void()> openLoginWindow,
                             QObject* parent)
    : QObject(parent), m_context(context), m_tab(tab), m_openLoginWindow(std::move(openLoginWindow)),
      m_progressRelay(*this, tab.progressStrip()) {
    connect(m_tab.generateButton(), &QPushButton::clicked, this, &JobController::generate);
    connect(m_tab.pauseButton(), &QPushButton::clicked, this, &JobController::togglePause);
    connect(m_tab.stopButton(), &QPushButton::clicked, this, &JobController::stop);
    connect(m_tab.completionButton(), &QPushButton::clicked, this, &JobController::openCompletionWindow);
    connect(&m_tab, &CollectTab::pathChosen, this, &JobController::changePath);
}

JobController::~JobController() {
    joinStopper();
    m_job.reset();
}

void JobController::joinStopper() {
    if (m_stopper.joinable()) {
        m_stopper.join();
    }
}

collect::CollectionJob& JobController::job() {
    // made at first use: reading the credentials file belongs to the first job, not to start-up
    if (!m_job) {
        collect::JobConfig config =
            collect::makeJobConfig(m_context.items, m_context.hosts, m_context.dataFolder, &m_context.brandWords);
        config.logLine = [this](std::string_view message) { m_context.log.logLine(message); };
        config.observer = &m_progressRelay;
        config.listKey = "desktop";
        config.onBlock = [this](const collect::BlockNotice& notice) {
            QMetaObject::invokeMethod(
                this, [this, reason = toQString(notice.reason)] { answerBlock(reason); }, Qt::QueuedConnection);
            return collect::BlockDecision{collect::BlockAction::Hold, {}};
        };
        m_job = std::make_unique<collect::CollectionJob>(std::move(config));
    }
    return *m_job;
}

CompletionWindow* JobController::completionWindow() const {
    return m_completion.data();
}

BlockQuestion* JobController::blockQuestion() const {
    return m_blockQuestion.data();
}

std::optional<collect::PackageRequest> JobController::packageRequest() {
    collect::PackageRequest request{std::nullopt, m_context.settings.savePath(),
                                    m_context.settings.pacing().splitLongLists};
    // the hint asks for the default location; a path typed into the box counts like one chosen through "更改", and
    // an emptied box is no path at all
    const QString shown = m_tab.pathBox()->text();
    if (m_context.items.rowCount() == 0 || shown == toQString(collect::kPathBoxHint)) {
        return request;
    }
    const collect::PathChoice choice =
        collect::typedPackagePath(toGbk(shown), request.savePathSetting, collect::desktopFolder());
    m_tab.pathBox()->setText(toQString(choice.pathBoxText));
    if (!choice.accepted) {
        m_context.showMessage(toQString(choice.message), u8q(u8"提示"));
        return std::nullopt;
    }
    request.chosen = choice.location;
    return request;
}

void JobController::generate() {
    if (job().isRunning()) {
        return;
    }
    const std::optional<collect::PackageRequest> request = packageRequest();
    if (!request) {
        return;
    }
    const collect::PrepareResult prepared = job().prepare(*request);
    if (!prepared.location.packagePath.empty()) {
        // the default path stays in the box: "取消" in the wizard leaves it for the next start
        m_tab.pathBox()->setText(toQString(prepared.location.packagePath));
    }
    if (!prepared.ready) {
        releaseReservedFolder(prepared, request->chosen.has_value());
        if (!prepared.message.empty()) {
            m_context.showMessage(toQString(prepared.message), u8q(u8"提示"));
        }
        return;
    }
    std::optional<collect::JournalChoice> journalChoice = collect::JournalChoice::Resume;
    if (prepared.journal) {
        journalChoice = askResume(m_tab.window(), *prepared.journal);
        if (!journalChoice) {
            return;
        }
    }
    if (m_context.settings.isChecked(app::CheckBox::latestPropertyMatching) && m_openLoginWindow) {
        m_openLoginWindow();
    }
    // the wizard is asked before every job; "取消" or its close box leaves the prepared path for the next start
    WizardWindow wizard(m_context.hosts.pictureSpace, m_context.showMessage, m_tab.window());
    wizard.showOptions(rememberedWizardOptions(m_context.settingsFile));
    if (wizard.exec() != QDialog::Accepted) {
        releaseReservedFolder(prepared, request->chosen.has_value());
        return;
    }
    m_wizardOptions = wizard.options();
    rememberWizardOptions(m_context.settingsFile, m_wizardOptions);
    const std::filesystem::path folder = text::filePath(prepared.location.packageFolder);
    if (const std::optional<std::string> problem = app::folderWriteProblem(folder.empty() ? "." : folder)) {
        releaseReservedFolder(prepared, request->chosen.has_value());
        m_context.showMessage(toQString(app::folderRefusalMessage(folder, *problem)), u8q(u8"提示"));
        return;
    }
    m_jobPacing = m_context.settings.pacing();
    m_blockWaits = 0;
    emit jobStarting();
    if (job().start(
            collect::takeJobSettings(m_context.settings, m_context.hosts, m_context.dataFolder, m_wizardOptions),
            *journalChoice)) {
        m_tab.showJobRunning(true);
    }
}

void JobController::togglePause() {
    if (m_tab.pauseButton()->text() == u8q(u8"暂停")) {
        job().pause();
        m_tab.pauseButton()->setText(u8q(u8"继续"));
    } else {
        job().resume();
        m_tab.pauseButton()->setText(u8q(u8"暂停"));
    }
}

void JobController::stop() {
    // without a job, "停止" is the running crawl's
    if (!job().isRunning()) {
        m_context.intake.stop();
        return;
    }
    QMessageBox question(QMessageBox::Question, u8q(kStopCaption), u8q(kStopText),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_tab.window());
    question.button(QMessageBox::Yes)->setText(u8q(u8"是"));
    question.button(QMessageBox::No)->setText(u8q(u8"否"));
    question.button(QMessageBox::Cancel)->setText(u8q(u8"取消"));
    const int answer = question.exec();
    if (!job().isRunning() || answer == QMessageBox::Cancel) {
        return;
    }
    if (answer == QMessageBox::No) {
        job().stop(false);
        m_tab.showJobRunning(false);
        return;
    }
    // the package write can take a while; the controls go idle when the job reports its end
    m_tab.pauseButton()->setEnabled(false);
    m_tab.stopButton()->setEnabled(false);
    joinStopper();
    m_stopper = std::thread([stopping = &job()] { stopping->stop(true); });
}

bool JobController::changePath(const QString& chosen) {
    const collect::PathChoice choice = collect::choosePackagePath(toGbk(chosen));
    m_tab.pathBox()->setText(toQString(choice.pathBoxText));
    if (!choice.accepted) {
        m_context.showMessage(toQString(choice.message), u8q(u8"提示"));
    }
    return choice.accepted;
}

void JobController::onItemDone(int /*workerIndex*/, int itemNumber, bool succeeded) {
    if (!succeeded) {
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, itemNumber] {
            const QModelIndex row = m_tab.listModel()->index(itemNumber - 1, 0);
            if (row.isValid()) {
                m_tab.listView()->scrollTo(row);
            }
        },
        Qt::QueuedConnection);
}

void JobController::onJobFinished(const collect::JobSummary& summary) {
    QMetaObject::invokeMethod(
        this, [this, summary] { finish(summary); }, Qt::QueuedConnection);
}

void JobController::finish(const collect::JobSummary& summary) {
    // a question about a block of a job that has ended would answer nothing
    if (m_blockQuestion) {
        m_blockQuestion->dismiss();
    }
    m_tab.showJobRunning(job().isRunning());
    m_lastSummary = summary;
    if (summary.end == collect::JobEnd::Completed || summary.end == collect::JobEnd::StoppedAndWritten) {
        // the next start computes a new timestamped path
        m_tab.pathBox()->setText(toQString(collect::kPathBoxHint));
    }
    if (summary.end != collect::JobEnd::StoppedWithoutWriting) {
        if (summary.packageWritten) {
            m_tab.completionButton()->click();
        } else {
            // no "复制完成！" for a package that is not there: the list kept every item for another run
            m_context.showMessage(toQString(summary.error), u8q(u8"提示"));
        }
    }
    emit jobEnded(summary);
}

void JobController::openCompletionWindow() {
    if (m_completion) {
        m_completion->close();
    }
    m_completion = new CompletionWindow(m_context, m_lastSummary, m_tab.window());
    m_completion->show();
}

} // namespace fenwright::ui
