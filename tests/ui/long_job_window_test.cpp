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

    // Answers every block message with `answer` after a short wait, recording its texts and buttons.
    void answerBlocks(const char8_t* answer) {
        m_answer = answer;
        if (m_poll != nullptr) {
            return;
        }
        m_poll = new QTimer(window.get());
        m_poll->setInterval(300);
        QObject::connect(m_poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && box->windowTitle() == u8q(kBlockCaption)) {
                blockTexts << box->text();
                blockButtons = captionsOf(box);
                click(box, m_answer);
            }
        });
        m_poll->start();
    }

    const char8_t* m_answer = nullptr;
    QTimer* m_poll = nullptr;
    QStringList blockTexts;
    QStringList blockButtons;
};

// The block message offers the login window, waiting and stopping: waiting goes on to every item, stopping
// ends the job and keeps what was collected for the next start.
TEST_F(ConcurrentBlockedJobWindow, TheBlockMessageOffersLoginWaitOrStop) {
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
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return tab()->generateButton()->isEnabled(); }, 10000));
        jobs()->job().wait();
        EXPECT_TRUE(collect::readJournal(collect::journalPathOf(toGbk(tab()->pathBox()->text()))));
        fprintf(stderr, "DEBUG path=[%s]\n%s\n", tab()->pathBox()->text().toStdString().c_str(),
                text::gbkToUtf8(context->log.text()).c_str());
        system(("ls -la " + saveFolder.path().string() + " >&2").c_str());
    }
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
