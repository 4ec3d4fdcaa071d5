#include "app/net_settings.h"
#include "app/profile_file.h"
#include "app/settings_io.h"
#include "collect/job_observer.h"
#include "marketsim/catalogue.h"
#include "program_fixture.h"
#include "support/sim_fixture.h"
#include "support/temp_dir.h"
#include "ui/block_question.h"
#include "ui/collect_tab.h"
#include "ui/completion_window.h"
#include "ui/config_tab.h"
#include "ui/job_controller.h"
#include "ui/login_window.h"
#include "ui/min_commission_dialog.h"
#include "ui/multi_address_dialog.h"
#include "ui/page_range_dialog.h"
#include "ui/progress_strip.h"
#include "ui/qt_text.h"
#include "ui/review_filter.h"
#include "ui/review_model.h"
#include "ui/review_window.h"
#include "ui/splash_window.h"
#include "ui/wizard_window.h"
#include "web/net_config.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QWebEngineView>

namespace fenwright::ui::testing {
namespace {

// Saves every window of the program as PNG files for a person to look at; scripts/screenshot runs it under
// Xvfb with FENWRIGHT_SCREENSHOT_DIR set, once per scale factor (FENWRIGHT_SCREENSHOT_SCALE names the files).
// Skipped in the ordinary suite.
class Screenshots : public ProgramFixture {
protected:
    void SetUp() override {
        folder = qEnvironmentVariable("FENWRIGHT_SCREENSHOT_DIR");
        scale = qEnvironmentVariable("FENWRIGHT_SCREENSHOT_SCALE", QStringLiteral("1"));
        if (folder.isEmpty()) {
            GTEST_SKIP() << "FENWRIGHT_SCREENSHOT_DIR not set";
        }
        QDir().mkpath(folder);
    }
    // Shows the window, lets it draw and saves it as NAME@SCALEx.png.
    void save(QWidget* shown, const QString& name, int waitMilliseconds = 300) {
        shown->show();
        shown->raise();
        QTest::qWait(waitMilliseconds);
        const QString file = folder + QStringLiteral("/%1@%2x.png").arg(name, scale);
        EXPECT_TRUE(shown->grab().save(file)) << file.toStdString();
    }

    // What the X server shows of a window (frame and popups included), as a seller sees it; a widget's own grab
    // repaints it and may not match. Falls back to the widget's grab where there is no screen to read.
    void saveScreen(const QRect& area, QWidget* fallback, const QString& name) {
        const QString file = folder + QStringLiteral("/%1@%2x.png").arg(name, scale);
        QScreen* screen = QGuiApplication::primaryScreen();
        QPixmap shot = QGuiApplication::platformName() == QStringLiteral("xcb")
                           ? screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                           : fallback->grab();
        EXPECT_TRUE(shot.save(file)) << file.toStdString();
    }

    QString folder;
    QString scale;
};

TEST_F(Screenshots, EveryWindow) {
    {
        SplashWindow splash;
        splash.setStatus(u8q(u8"正在连接服务器--"));
        splash.setProgress(65);
        save(&splash, QStringLiteral("01-splash"));
    }
    // every server role at the simulator: no window may reach the real marketplace
    testsupport::SimFixture sim{{}, app::freshSettingsText()};
    const auto net = app::loadNetSettings(app::ProfileFile(sim.optionsFile()));
    web::setNetConfig({net.caFile, net.resolve});
    startProgram(sim.dataDir());
    context->items.appendRow(
        {"示例宝贝 夏季新款纯棉短袖T恤", "59.00", "https://item.taobao.com/item.htm?id=1001", "1001"});
    context->items.appendRow({"示例宝贝 简约陶瓷马克杯", "25.50", "https://item.taobao.com/item.htm?id=1002", "1002"});
    context->log.logLine("  宝贝列表完成 【共提取了：  2  个宝贝】");
    ASSERT_TRUE(waitUntil([&] { return window->sidePanelLoaded(); }, 15000));
    const char* names[] = {"02-main-collect", "03-main-settings", "04-main-help"};
    for (int tab = 0; tab < 3; ++tab) {
        window->tabs()->setCurrentIndex(tab);
        save(window.get(), QLatin1String(names[tab]), 1500);
    }
    window->tabs()->setCurrentIndex(0);

    {
        // the windows over the main window close before it
        LoginWindow login(sim.roleUrl("login", true), window.get());
        save(&login, QStringLiteral("05-login"), 1500);
        // where the window manager put it: over the main window's middle
        saveScreen(window->frameGeometry().united(login.frameGeometry()), &login, QStringLiteral("05-login-placed"));
        login.close();

        itemlist::PageRangeQuestion question{
            "待列出宝贝数量太多！",
            "一次性列出宝贝太多有可能引起淘宝锁定IP！请输入本次列出的宝贝的起始和结尾页码！"
            "建议间隔不超过35页！\r\n",
            48, std::string()};
        PageRangeDialog range(question, window.get());
        save(&range, QStringLiteral("06-page-range"));
        // with its error line, which must not push the question's first line out of the window
        range.findChildren<QLineEdit*>().at(0)->setText(QStringLiteral("30"));
        range.findChildren<QLineEdit*>().at(1)->setText(QStringLiteral("2"));
        range.findChild<QPushButton*>()->click();
        save(&range, QStringLiteral("06-page-range-error"));
        range.hide();

        MinCommissionDialog minimum(0, window.get());
        save(&minimum, QStringLiteral("07-minimum-commission"));
        minimum.close();

        MultiAddressDialog addresses(context->addressBox, context->hosts.item, window.get());
        save(&addresses, QStringLiteral("08-multi-address"));
        addresses.close();

        collect::JobSummary summary;
        summary.end = collect::JobEnd::StoppedAndWritten;
        summary.total = 466;
        summary.succeeded = 58;
        summary.failed = 3;
        summary.notAttempted = 405;
        auto* done = new CompletionWindow(*context, summary, window.get());
        save(done, QStringLiteral("09-completion"));
        done->close();

        // the exit confirmation as confirmExit builds it
        QMessageBox exit(QMessageBox::Question, u8q(u8"退出程序？"), u8q(u8"你是否确定退出程序！"),
                         QMessageBox::NoButton, window.get());
        exit.addButton(u8q(u8"确 定"), QMessageBox::AcceptRole);
        exit.setDefaultButton(exit.addButton(u8q(u8"取 消"), QMessageBox::RejectRole));
        save(&exit, QStringLiteral("10-exit-confirmation"));
        exit.close();
    }
    // the program ends before the simulator and its data folder
    window.reset();
    context.reset();
    web::setNetConfig({});
}

// Both tabs of the generation wizard, its browser on the simulator's picture space (never the real one).
TEST_F(Screenshots, WizardTabs) {
    testsupport::SimFixture sim;
    const auto net = app::loadNetSettings(app::ProfileFile(sim.optionsFile()));
    web::setNetConfig({net.caFile, net.resolve});
    WizardWindow wizard(sim.roleUrl("pictureSpace"), {});
    QSignalSpy loaded(wizard.browser(), &QWebEngineView::loadFinished);
    wizard.show();
    ASSERT_TRUE(waitUntil([&] { return !loaded.isEmpty(); }, 30000));
    const char* names[] = {"11-wizard-transforms", "12-wizard-upload"};
    for (int tab = 0; tab < 2; ++tab) {
        wizard.tabs()->setCurrentIndex(tab);
        save(&wizard, QLatin1String(names[tab]), 1000);
    }
    web::setNetConfig({});
}

// An open drop-down list with its second entry highlighted, and the file dialog of "更改" over a folder with a
// subfolder and a package, both read from the screen under the window manager: the highlighted entry must be
// legible and the dialog's words Chinese, its columns wide enough for their contents.
TEST_F(Screenshots, OpenDropDownAndFileDialog) {
    testsupport::SimFixture sim{{}, app::freshSettingsText()};
    const auto net = app::loadNetSettings(app::ProfileFile(sim.optionsFile()));
    web::setNetConfig({net.caFile, net.resolve});
    startProgram(sim.dataDir());
    window->tabs()->setCurrentIndex(1);
    save(window.get(), QStringLiteral("19-main-settings"), 500);
    const auto openList = [this](QComboBox* box, const QString& name) {
        box->showPopup();
        QWidget* popup = box->view()->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
        box->view()->setCurrentIndex(box->model()->index(1, 0));
        // painted now, so the screen holds the highlighted entry when it is read
        box->view()->viewport()->repaint();
        QCoreApplication::processEvents();
        const QRect comboArea(box->mapToGlobal(QPoint(0, 0)), box->size());
        saveScreen(popup->frameGeometry().united(comboArea).adjusted(-20, -20, 20, 20), popup, name);
        box->hidePopup();
    };
    openList(window->configTab()->failureBox(), QStringLiteral("19-drop-down-settings"));
    {
        WizardWindow wizard(sim.roleUrl("pictureSpace"), {}, window.get());
        wizard.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
        openList(wizard.operatorBox(), QStringLiteral("19-drop-down-wizard"));
    }

    // the dialog closes before the window that is its parent
    testsupport::TempDir files{"fenwright-shot-files"};
    {
        std::filesystem::create_directory(files.path() / u8"宝贝图片");
        files.writeFile("csv1700000000.csv", std::string(2048, 'x'));
        QFileDialog dialog(window.get(), u8q(u8"更改"), QString::fromStdString(files.path().string()),
                           u8q(u8"逗号分隔符文件(*.csv)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // the folder is read in the background: the picture waits for both rows, then for their painting
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(waitUntil([&] { return view->model()->rowCount(view->rootIndex()) == 2; }));
        dialog.repaint();
        QCoreApplication::processEvents();
        saveScreen(dialog.frameGeometry(), &dialog, QStringLiteral("20-file-dialog"));
        dialog.close();
    }
    window.reset();
    context.reset();
    web::setNetConfig({});
}

// The collect tab during a job, its progress bar under the list part way.
TEST_F(Screenshots, RunningJob) {
    marketsim::ServerOptions slow;
    slow.latency = std::chrono::milliseconds(60);
    testsupport::SimFixture sim(slow, app::freshSettingsText());
    const auto net = app::loadNetSettings(app::ProfileFile(sim.optionsFile()));
    web::setNetConfig({net.caFile, net.resolve});
    startProgram(sim.dataDir());
    testsupport::TempDir packages{"fenwright-shot-packages"};
    context->settings.setSavePath(packages.path().string());
    const marketsim::Catalogue catalogue(1);
    for (const marketsim::Item& item : catalogue.itemsOfShop(marketsim::Catalogue::kShopTwentyPages)) {
        context->items.appendRow({item.title, "1.00", sim.roleUrl("item") + "/item.htm?id=" + std::to_string(item.id),
                                  std::to_string(item.id)});
        if (context->items.rowCount() == 40) {
            break;
        }
    }
    whenModalOpens<WizardWindow>([](WizardWindow* wizard) { wizard->confirmButton()->click(); });
    window->collectTab()->generateButton()->click();
    ASSERT_TRUE(waitUntil([&] { return window->collectTab()->progressStrip()->bar()->value() >= 6; }, 60000));
    save(window.get(), QStringLiteral("13-main-job-running"), 0);
    window->jobController()->job().stop(false);
    window->jobController()->job().wait();
    // the program ends before the simulator and its data folder
    window.reset();
    context.reset();
    web::setNetConfig({});
}

// The review window on the demo's package: FENWRIGHT_SCREENSHOT_PACKAGE when set, else the demo's items (two
// shops and two showcase items, every SKU kept) collected here by fenwright-cli from the simulator.
TEST_F(Screenshots, ReviewWindow) {
    std::string settings = app::freshSettingsText();
    settings.replace(settings.find("zhj=1"), 5, "zhj=2");
    testsupport::SimFixture sim{{}, settings};
    std::filesystem::path csv = qEnvironmentVariable("FENWRIGHT_SCREENSHOT_PACKAGE").toStdString();
    if (csv.empty()) {
        csv = sim.dataDir() / "package" / "demo.csv";
        const std::string port = std::to_string(sim.server().port());
        const auto cli = [&](std::vector<std::string> arguments) {
            arguments.insert(arguments.begin(), {"--data-dir", sim.dataDir().string()});
            const testsupport::ProcessResult result = sim.run(
                FENWRIGHT_CLI_PATH, arguments, testsupport::ProcessOptions().withTimeout(std::chrono::minutes(5)));
            ASSERT_EQ(result.exitCode, 0) << result.err;
        };
        for (const char* shop : {"1", "5"}) {
            cli({"add", "--mode", "shop", "http://shop" + std::string(shop) + ".sim.test:" + port + "/"});
        }
        for (const char* id : {"700000000001", "700000000004"}) {
            cli({"add", "--mode", "single", sim.roleUrl("item") + "/item.htm?id=" + id});
        }
        cli({"collect", "--out", csv.string(), "--remove-brand-words"});
    }
    auto* review = new ReviewWindow(ReviewSetup{{}, sim.server().catalogue().brandWords()});
    QSignalSpy loaded(review, &ReviewWindow::loaded);
    review->openPackage(csv);
    review->resize(1180, 720);
    review->show();
    ASSERT_TRUE(loaded.wait(60000));
    ReviewModel* model = review->model();
    int shown = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (!model->problemsOf(row).empty()) {
            shown = row;
            break;
        }
    }
    review->table()->selectRow(review->filter()->mapFromSource(model->index(shown, 0)).row());
    ASSERT_TRUE(waitUntil(
        [&] {
            return model->index(0, ReviewModel::Picture).data(Qt::DecorationRole).isValid() &&
                   review->pictureList()->count() > 0 && !review->pictureList()->item(0)->icon().isNull();
        },
        30000));
    review->sideTabs()->setCurrentIndex(0);
    save(review, QStringLiteral("14-review-pictures"), 500);
    review->sideTabs()->setCurrentIndex(3);
    save(review, QStringLiteral("15-review-skus"), 300);
    // a record with a description of its own pictures
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->document().field(static_cast<std::size_t>(row), "description").find("file://") !=
            std::string::npos) {
            QSignalSpy described(review->descriptionView(), &QWebEngineView::loadFinished);
            review->table()->selectRow(review->filter()->mapFromSource(model->index(row, 0)).row());
            ASSERT_TRUE(described.wait(30000));
            break;
        }
    }
    review->sideTabs()->setCurrentIndex(1);
    save(review, QStringLiteral("16-review-description"), 1500);
    review->sideTabs()->setCurrentIndex(2);
    save(review, QStringLiteral("17-review-mobile"), 1500);
    review->onlyProblemsBox()->setChecked(true);
    save(review, QStringLiteral("18-review-only-problems"), 300);
    delete review;
}

// The block question before and while it waits, and the completion window's three outcomes.
TEST_F(Screenshots, BlockQuestionAndOutcomes) {
    testsupport::TempDir data{"fenwright-screens"};
    startProgram(data.path());
    window->show();
    {
        auto* question =
            new BlockQuestion(u8q(u8"商品页面要求验证（滑块验证页）"), std::chrono::seconds(60), window.get());
        save(question, QStringLiteral("30-block-question"));
        question->waitButton()->click();
        save(question, QStringLiteral("31-block-countdown"));
        question->dismiss();
    }
    collect::JobSummary summary;
    summary.total = 48;
    summary.succeeded = 45;
    summary.failed = 3;
    summary.packageWritten = true;
    summary.incomplete.resize(2);
    auto* done = new CompletionWindow(*context, summary, window.get());
    save(done, QStringLiteral("32-completion-outcomes"));
    done->close();
    window.reset();
    context.reset();
}

} // namespace
} // namespace fenwright::ui::testing
