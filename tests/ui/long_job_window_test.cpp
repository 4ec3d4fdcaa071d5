#include "app/net_settings.h"
#include "app/profile_file.h"
#include "app/settings_io.h"
#include "collect/job_journal.h"
#include "marketsim/catalogue.h"
#include "program_fixture.h"
#include "support/sim_fixture.h"
#include "support/temp_dir.h"
#include "text/edge_text.h"
#include "text/encoding.h"
#include "ui/block_question.h"
#include "ui/collect_tab.h"
#include "ui/completion_window.h"
#include "ui/config_tab.h"
#include "ui/job_controller.h"
#include "ui/job_questions.h"
#include "ui/pacing_group.h"
#include "ui/progress_strip.h"
#include "ui/qt_text.h"
#include "ui/wizard_window.h"
#include "web/net_config.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <vector>

namespace fenwright::ui::testing {
namespace {

using marketsim::Catalogue;

marketsim::ServerOptions slowServer(marketsim::BlockKnob block = {}) {
    marketsim::ServerOptions options;
    options.latency = std::chrono::milliseconds(40);
    options.block = block;
    return options;
}

// The desktop program over a slow simulator, for jobs that are stopped, resumed or blocked on the way.
class ConcurrentLongJobWindow : public ProgramFixture {
protected:
    explicit ConcurrentLongJobWindow(marketsim::BlockKnob block = {})
        : sim(slowServer(block), app::freshSettingsText()) {}

    void SetUp() override {
        const auto net = app::loadNetSettings(app::ProfileFile(sim.optionsFile()));
        web::setNetConfig({net.caFile, net.resolve});
        startProgram(sim.dataDir());
        context->settings.setSavePath(saveFolder.path().string());
    }
    void TearDown() override { endWork(); }

    CollectTab* tab() const { return window->collectTab(); }
    JobController* jobs() const { return window->jobController(); }
    void listItems(std::size_t count) {
        auto items = Catalogue(1).itemsOfShop(Catalogue::kShopTwentyPages);
        items.resize(std::min(count, items.size()));
        for (const marketsim::Item& item : items) {
            const std::string id = std::to_string(item.id);
            context->items.appendRow({item.title, "1.00", sim.roleUrl("item") + "/item.htm?id=" + id, id});
        }
    }
    // "生成数据包" with the generation wizard confirmed as it opens.
    void generate() {
        whenModalOpens<WizardWindow>([](WizardWindow* wizard) { wizard->confirmButton()->click(); });
        tab()->generateButton()->click();
    }
    static void click(QMessageBox* box, const char8_t* caption) {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == u8q(caption)) {
                button->click();
                return;
            }
        }
    }
    // The buttons' captions in alphabetical order (the style decides their order on screen).
    static QStringList captionsOf(QMessageBox* box) {
        QStringList captions;
        for (QAbstractButton* button : box->buttons()) {
            captions << button->text();
        }
        captions.sort();
        return captions;
    }
    static QStringList sorted(QStringList captions) {
        captions.sort();
        return captions;
    }

    testsupport::SimFixture sim;
    testsupport::TempDir saveFolder{"fenwright-packages"};
};

// 停止 → 否 keeps what was collected; the next "生成数据包" asks whether to go on, naming how many items are
// collected, and 继续采集 writes the whole package without fetching those again.
TEST_F(ConcurrentLongJobWindow, TheNextStartAfterAStopAsksToGoOnAndNamesTheCollectedItems) {
    listItems(6);
    // a long pause after each worker's first item holds the job there, however slowly the window looks
    app::JobPacing pacing = context->settings.pacing();
    pacing.paceMs = 600000;
    context->settings.setPacing(pacing);
    generate();
    ASSERT_TRUE(waitUntil([&] { return countInLog(u8"个宝贝 下载完成！") >= 2; }, 60000));
    pacing.paceMs = 0;
    context->settings.setPacing(pacing);
    tab()->pauseButton()->click();
    whenModalOpens<QMessageBox>([](QMessageBox* box) { click(box, u8"否"); });
    tab()->stopButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !jobs()->job().isRunning(); }, 10000));
    jobs()->job().wait();
    const std::string packagePath = toGbk(tab()->pathBox()->text());
    const auto journal = collect::readJournal(collect::journalPathOf(packagePath));
    ASSERT_TRUE(journal);
    const std::size_t collected = journal->entries.size();
    ASSERT_GE(collected, 2u);
    sim.server().clearRequests();

    QString caption;
    QString text;
    QStringList buttons;
    whenModalOpens<QMessageBox>([&](QMessageBox* box) {
        caption = box->windowTitle();
        text = box->text();
        buttons = captionsOf(box);
        click(box, kResumeButton);
    });
    // the bar goes on from the items already collected, not from nought
    std::vector<int> barValues;
    const QMetaObject::Connection watch = QObject::connect(tab()->progressStrip()->bar(), &QProgressBar::valueChanged,
                                                           [&barValues](int value) { barValues.push_back(value); });
    generate();
    EXPECT_EQ(caption, u8q(kResumeCaption));
    EXPECT_TRUE(text.contains(u8q(u8"已采集 ") + QString::number(collected) + u8q(u8" 个宝贝"))) << text.toStdString();
    EXPECT_EQ(buttons, sorted({u8q(kResumeButton), u8q(kRestartButton), u8q(u8"取消")}));
    EXPECT_TRUE(text.contains(u8q(u8"沿用上次的选项：数据包格式：5.X"))) << text.toStdString();
    ASSERT_TRUE(waitUntil([&] { return jobs()->completionWindow() != nullptr; }, 60000));
    EXPECT_EQ(jobs()->completionWindow()->succeededLabel()->text(), u8q(u8"成功下载： 6"));
    QObject::disconnect(watch);
    ASSERT_FALSE(barValues.empty());
    EXPECT_GE(*std::min_element(barValues.begin(), barValues.end()), static_cast<int>(collected));
    EXPECT_EQ(barValues.back(), 6);
    std::size_t itemPages = 0;
    for (const auto& request : sim.server().requests()) {
        itemPages += request.host == "item.sim.test" && request.target.find("/item.htm?id=") != std::string::npos;
    }
    EXPECT_LE(itemPages, 6 - collected + 2) << "the collected items are not fetched again";
    EXPECT_FALSE(collect::readJournal(collect::journalPathOf(packagePath)));
}

// A journal that cannot be read is never replaced unasked: the question says why and offers 重新采集 alone.
TEST_F(ConcurrentLongJobWindow, AJournalThatCannotBeReadIsOfferedOnlyForRestart) {
    listItems(1);
    const std::string packagePath = text::gbkFileName(saveFolder.path() / "p.csv");
    tab()->pathBox()->setText(toQString(packagePath));
    std::ofstream(text::filePath(collect::journalPathOf(packagePath)), std::ios::binary) << "FWJ";
    QString question;
    QStringList buttons;
    whenModalOpens<QMessageBox>([&](QMessageBox* box) {
        question = box->text();
        buttons = captionsOf(box);
        click(box, kRestartButton);
    });
    generate();
    EXPECT_TRUE(question.contains(u8q(u8"采集记录无法读取（已损坏）"))) << question.toStdString();
    EXPECT_EQ(buttons, sorted({u8q(kRestartButton), u8q(u8"取消")}));
    ASSERT_TRUE(waitUntil([&] { return jobs()->completionWindow() != nullptr; }, 60000));
    EXPECT_FALSE(collect::readJournal(collect::journalPathOf(packagePath)));
}

// The marketplace blocks every client that asks more than six times in ten seconds, once, for 1.5 s.
class ConcurrentBlockedJobWindow : public ConcurrentLongJobWindow {
protected:
    ConcurrentBlockedJobWindow()
        : ConcurrentLongJobWindow({6, std::chrono::seconds(10), std::chrono::milliseconds(1500), 1}) {}

    void SetUp() override {
        ConcurrentLongJobWindow::SetUp();
        useBlockWait(std::chrono::milliseconds(600));
    }
    void useBlockWait(std::chrono::milliseconds wait) {
        app::JobPacing pacing = context->settings.pacing();
        pacing.blockWaitMs = static_cast<int>(wait.count());
        context->settings.setPacing(pacing);
    }
    // Lists six items and starts the job; true once its block question is open.
    bool startUntilBlocked() {
        context->items.clear();
        sim.server().setBlock({6, std::chrono::seconds(10), std::chrono::milliseconds(1500), 1});
        listItems(6);
        generate();
        return waitUntil([&] { return jobs()->blockQuestion() != nullptr; }, 60000);
    }
    // Answers every block question with `answer`, recording its texts and buttons; with goOnNow, a wait that
    // counts down is ended at once with "立即继续".
    void answerBlocks(const char8_t* answer, bool goOnNow = false) {
        m_answer = answer;
        m_goOnNow = goOnNow;
        if (m_watch != nullptr) {
            return;
        }
        // the question shows without a nested event loop: a zero timer sees it as soon as the window is idle
        m_watch = new QTimer(window.get());
        m_watch->setInterval(0);
        QObject::connect(m_watch, &QTimer::timeout, [this] {
            BlockQuestion* question = jobs()->blockQuestion();
            if (question != nullptr && question->isCountingDown() && m_goOnNow) {
                question->goOnButton()->click();
                return;
            }
            if (question == nullptr || !question->isVisible() || question->isCountingDown()) {
                return;
            }
            blockTexts << question->textLabel()->text();
            blockButtons.clear();
            for (QPushButton* button : question->findChildren<QPushButton*>()) {
                if (button->isVisible()) {
                    blockButtons << button->text();
                }
            }
            blockButtons.sort();
            for (QPushButton* button : question->findChildren<QPushButton*>()) {
                if (button->isVisible() && button->text() == u8q(m_answer)) {
                    button->click();
                    return;
                }
            }
        });
        m_watch->start();
    }
    int openBlockQuestions() const { return static_cast<int>(window->findChildren<BlockQuestion*>().size()); }

    const char8_t* m_answer = nullptr;
    bool m_goOnNow = false;
    QTimer* m_watch = nullptr;
    QStringList blockTexts;
    QStringList blockButtons;
};

// The block question offers the login window, waiting and stopping: waiting goes on to every item, stopping
// ends the job and keeps what was collected for the next start.
TEST_F(ConcurrentBlockedJobWindow, TheBlockQuestionOffersLoginWaitOrStop) {
    const struct {
        const char* name;
        const char8_t* answer;
        bool completes;
    } cases[] = {{"wait and continue", kWaitButton, true}, {"stop", kStopButton, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        blockTexts.clear();
        context->items.clear();
        sim.server().setBlock({6, std::chrono::seconds(10), std::chrono::milliseconds(1500), 1});
        const int pausedBefore = countInLog(u8"采集已暂停");
        listItems(6);
        answerBlocks(c.answer);
        generate();
        ASSERT_TRUE(waitUntil([&] { return !blockTexts.empty(); }, 60000));
        EXPECT_EQ(blockButtons, sorted({u8q(kOpenLoginButton), u8q(kWaitButton), u8q(kStopButton)}));
        EXPECT_TRUE(blockTexts.front().startsWith(u8q(u8"采集已暂停："))) << blockTexts.front().toStdString();
        EXPECT_EQ(countInLog(u8"采集已暂停"), pausedBefore + 1);
        if (c.completes) {
            ASSERT_TRUE(waitUntil([&] { return jobs()->completionWindow() != nullptr; }, 60000));
            EXPECT_EQ(jobs()->completionWindow()->succeededLabel()->text(), u8q(u8"成功下载： 6"));
            EXPECT_GE(countInLog(u8"  等待 0.6 秒后继续采集（第 1 次等待）"), 1);
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return tab()->generateButton()->isEnabled(); }, 10000));
        jobs()->job().wait();
        EXPECT_TRUE(collect::readJournal(collect::journalPathOf(toGbk(tab()->pathBox()->text()))));
    }
}

// "等待后继续" waits [JOB] blockWait with the seconds left in the question: the job stays paused until the
// wait ends, and "立即继续" ends it at once.
TEST_F(ConcurrentBlockedJobWindow, WaitingCountsDownInTheQuestionAndGoOnNowEndsTheWait) {
    const struct {
        const char* name;
        bool goOnNow;
    } cases[] = {{"the wait runs out", false}, {"立即继续", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // a wait the test never sits through when it goes on at once
        useBlockWait(c.goOnNow ? std::chrono::milliseconds(600000) : std::chrono::milliseconds(2500));
        ASSERT_TRUE(startUntilBlocked());
        BlockQuestion* question = jobs()->blockQuestion();
        EXPECT_FALSE(question->goOnButton()->isVisible());
        question->waitButton()->click();
        ASSERT_EQ(jobs()->blockQuestion(), question) << "waiting keeps the question open";
        EXPECT_TRUE(question->isCountingDown());
        EXPECT_TRUE(question->goOnButton()->isVisible());
        EXPECT_FALSE(question->waitButton()->isVisible());
        EXPECT_TRUE(question->countdownLabel()->isVisible());
        EXPECT_TRUE(question->countdownLabel()->text().endsWith(u8q(u8" 秒后继续采集")));
        EXPECT_TRUE(jobs()->job().isPaused());
        const QString firstShown = question->countdownLabel()->text();
        if (c.goOnNow) {
            EXPECT_EQ(firstShown, u8q(u8"600 秒后继续采集"));
            question->goOnButton()->click();
            EXPECT_EQ(jobs()->blockQuestion(), nullptr) << "no wait of 600 s";
            // the other worker may meet the block that is still on: its question is answered the same way, and
            // the job completes long before any of those waits could have run out
            answerBlocks(kWaitButton, true);
        } else {
            EXPECT_EQ(firstShown, u8q(u8"3 秒后继续采集"));
            // the seconds go down while the job stays paused
            ASSERT_TRUE(waitUntil([&] { return question->countdownLabel()->text() == u8q(u8"1 秒后继续采集"); }));
            EXPECT_TRUE(jobs()->job().isPaused());
            ASSERT_TRUE(waitUntil([&] { return jobs()->blockQuestion() == nullptr; }));
            EXPECT_FALSE(jobs()->job().isPaused());
        }
        ASSERT_TRUE(waitUntil([&] { return jobs()->completionWindow() != nullptr; }, 60000));
        EXPECT_EQ(jobs()->completionWindow()->succeededLabel()->text(), u8q(u8"成功下载： 6"));
        jobs()->completionWindow()->close();
    }
}

// One block question at a time, and a question still open when its job ends closes itself.
TEST_F(ConcurrentBlockedJobWindow, OneQuestionAtATimeAndTheJobsEndClosesIt) {
    ASSERT_TRUE(startUntilBlocked());
    // both workers meet the block; a second notice while the question is open asks nothing more
    ASSERT_TRUE(waitUntil([&] { return jobs()->job().isPaused(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(openBlockQuestions(), 1);
    QPointer<BlockQuestion> question = jobs()->blockQuestion();
    // the question leaves the main window usable: 停止 → 否 ends the job
    whenModalOpens<QMessageBox>([](QMessageBox* box) { click(box, u8"否"); });
    tab()->stopButton()->click();
    ASSERT_TRUE(waitUntil([&] { return question.isNull(); }, 10000));
    EXPECT_EQ(jobs()->blockQuestion(), nullptr);
    EXPECT_EQ(openBlockQuestions(), 0);
    EXPECT_TRUE(tab()->generateButton()->isEnabled());
}

TEST_F(ConcurrentLongJobWindow, TheConfigTabSetsThePacing) {
    PacingGroup* pacing = window->configTab()->pacingGroup();
    ASSERT_NE(pacing, nullptr);
    pacing->paceBox()->setValue(1500);
    pacing->blockFailuresBox()->setValue(9);
    EXPECT_EQ(context->settings.pacing().paceMs, 1500);
    EXPECT_EQ(context->settings.pacing().blockFailures, 9);
    app::JobPacing loaded;
    loaded.paceMs = 250;
    pacing->showPacing(loaded);
    EXPECT_EQ(pacing->paceBox()->value(), 250);
    EXPECT_EQ(context->settings.pacing().paceMs, 1500) << "showing the settings writes nothing back";
}

} // namespace
} // namespace fenwright::ui::testing
