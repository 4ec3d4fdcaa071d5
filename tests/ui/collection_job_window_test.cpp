/*
 * Drives the desktop window end to end against the simulated market server. The fixture points the
 * network settings at the simulator, starts the program on its data folder, sends packages to a
 * temporary save folder and records desktop-open requests instead of carrying them out. Each test
 * fills the item list and clicks 生成数据包, with the modal wizard answered by a handler registered
 * before the click. It then waits for the completion window, the jobEnded signal or log lines, and
 * checks the package CSV, the remaining rows, the labels and the log. The slow variant answers
 * every request after 40 ms, so pause and stop can catch the job mid-way.
 */
#include "app/net_settings.h"
#include "app/profile_file.h"
#include "app/settings_io.h"
#include "collect/package_path.h"
#include "marketsim/catalogue.h"
#include "marketsim/roles.h"
#include "package/csv_reader.h"
#include "program_fixture.h"
#include "support/sim_fixture.h"
#include "support/temp_dir.h"
#include "text/encoding.h"
#include "ui/collect_tab.h"
#include "ui/completion_window.h"
#include "ui/item_list_model.h"
#include "ui/job_controller.h"
#include "ui/login_window.h"
#include "ui/page_window.h"
#include "ui/qt_text.h"
#include "ui/wizard_window.h"
#include "web/net_config.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QWebEngineView>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

namespace fenwright::ui::testing {
namespace {

using marketsim::Catalogue;

// What the path box shows when no package path is set; a job that writes its package puts this
// text back.
const char8_t* const kPathHint = u8"点‘更改’可设置数据包保存位置及文件名，如不设置，将保存在默认位置！";

// Server options with only the latency set, the rest left at their defaults.
marketsim::ServerOptions withLatency(std::chrono::milliseconds latency) {
    marketsim::ServerOptions options;
    options.latency = latency;
    return options;
}

// The desktop program collecting from marketsim: items go into the list, "生成数据包" runs the real job and the
// package goes into a save folder named by the "默认保存位置：" setting.
class ConcurrentCollectionJobWindow : public ProgramFixture {
protected:
    explicit ConcurrentCollectionJobWindow(std::chrono::milliseconds latency = std::chrono::milliseconds(0))
        : sim(withLatency(latency), app::freshSettingsText()) {}

    void SetUp() override {
        // The network config from the simulator's options file (CA file and resolve entries) is
        // set before startProgram, so it is in place when the program starts.
        const auto net = app::loadNetSettings(app::ProfileFile(sim.optionsFile()));
        web::setNetConfig({net.caFile, net.resolve});
        startProgram(sim.dataDir());
        // The save path is set only after the program has started, and points at the temporary
        // folder that packageFiles lists.
        context->settings.setSavePath(saveFolder.path().string());
        // Nothing is opened for real: each target is recorded in opened and reported as Opened
        // straight away.
        context->openWithDesktop = [this](const std::filesystem::path& target, const OpenDone& done) {
            opened.push_back(target);
            done(OpenOutcome::Opened, 0);
        };
    }
    void TearDown() override { endWork(); }

    CollectTab* tab() const { return window->collectTab(); }
    JobController* jobs() const { return window->jobController(); }

    // Items of a simulated shop in the list, as "添加到列表" would have put them.
    std::vector<marketsim::Item> listItems(int shop, std::size_t count) {
        // itemsOfShop gives the shop's items; resize keeps the first count of them, or all of them
        // when the shop has fewer.
        auto items = Catalogue(1).itemsOfShop(shop);
        items.resize(std::min(count, items.size()));
        for (const marketsim::Item& item : items) {
            appendRow(item.title, std::to_string(item.id));
        }
        return items;
    }
    void appendRow(const std::string& title, const std::string& id) {
        // Each row is the title, price 1.00, an item URL on the simulator's item host ending in
        // the id, and the id in column 3. An empty id gives a URL ending in id=.
        context->items.appendRow({title, "1.00", sim.roleUrl("item") + "/item.htm?id=" + id, id});
    }
    // The data rows of the one package in the save folder (its three header lines left out); empty when none.
    std::vector<fenwright::testing::CsvRecord> packageRows() const {
        const std::vector<std::filesystem::path> files = packageFiles();
        // Zero CSV files and several CSV files both give no rows, so a size check fails instead of
        // reading the wrong file.
        if (files.size() != 1) {
            return {};
        }
        auto records = fenwright::testing::readCsv(testsupport::TempDir::readFile(files.front()));
        // min keeps the erase in range when the file has fewer than three records.
        records.erase(records.begin(), records.begin() + std::min<std::size_t>(3, records.size()));
        return records;
    }
    std::vector<std::filesystem::path> packageFiles() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(saveFolder.path())) {
            if (entry.path().extension() == ".csv") {
                files.push_back(entry.path());
            }
        }
        return files;
    }
    bool logHas(const char8_t* utf8) const {
        // The log holds GBK text, so the UTF-8 needle is converted before the search.
        return context->log.text().find(text::utf8ToGbk(reinterpret_cast<const char*>(utf8))) != std::string::npos;
    }
    // The generate button is disabled while a job runs, so its being enabled again marks the end
    // of the job.
    bool jobEnded() const { return tab()->generateButton()->isEnabled(); }
    // "生成数据包" with the wizard confirmed as it opens (every option off unless set picks them); whether it opened.
    bool generateThroughWizard(const std::function<void(WizardWindow*)>& set = {}) {
        bool opened = false;
        // The wizard is modal, so the handler is registered before the click that opens it. set
        // adjusts the options before the confirm, and opened stays false when the start is refused
        // before any wizard appears.
        whenModalOpens<WizardWindow>([&opened, set](WizardWindow* wizard) {
            opened = true;
            if (set) {
                set(wizard);
            }
            wizard->confirmButton()->click();
        });
        tab()->generateButton()->click();
        return opened;
    }
    static std::string utf8(const char8_t* text) { return text::utf8ToGbk(reinterpret_cast<const char*>(text)); }
    // The stop lines the log got after `before` (without their time stamps).
    std::vector<std::string> stopLinesSince(const std::string& before) const {
        // before must be an earlier snapshot of the log: only the text added since then is
        // searched, and substr throws if before is longer than the log is now.
        const std::string added = context->log.text().substr(before.size());
        const std::string marker = utf8(u8"  采集已停止");
        std::vector<std::string> lines;
        for (std::size_t at = added.find(marker); at != std::string::npos; at = added.find(marker, at + 1)) {
            // Each line runs from the marker, whose leading spaces follow the time stamp, to the
            // next CR LF. When none is left, npos minus at makes substr take the rest.
            lines.push_back(added.substr(at, added.find("\r\n", at) - at));
        }
        return lines;
    }
    // How often the log got `utf8Text` after `before`.
    int countSince(const std::string& before, const char8_t* utf8Text) const {
        const std::string added = context->log.text().substr(before.size());
        const std::string part = utf8(utf8Text);
        int count = 0;
        // Searching again from at + 1 also counts occurrences that overlap.
        for (std::size_t at = added.find(part); at != std::string::npos; at = added.find(part, at + 1)) {
            ++count;
        }
        return count;
    }
    // Waits until an item of the job begun after `before` has been collected, then pauses the job and waits until
    // both workers stand still mid-way (requests that were out have come back by then).
    void pauseAfterFirstItem(const std::string& before = {}) {
        // Waits up to 60 s for the first item; waitUntilWorkersHeld(2) then blocks until both
        // workers have stopped at the pause.
        ASSERT_TRUE(waitUntil([&] { return countSince(before, u8"个宝贝 下载完成！") >= 1; }, 60000));
        tab()->pauseButton()->click();
        jobs()->job().waitUntilWorkersHeld(2);
    }
    // Clicks "停止" and answers its question with the button of the given caption; the question's texts.
    void answerStop(const char8_t* answer, QString* caption, QString* text, QMessageBox::Icon* icon) {
        // The handler records the box's caption, text and icon, then clicks every button whose
        // caption equals the answer. It is registered before the stop click because the question
        // is modal.
        whenModalOpens<QMessageBox>([=](QMessageBox* box) {
            *caption = box->windowTitle();
            *text = box->text();
            *icon = box->icon();
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == u8q(answer)) {
                    button->click();
                }
            }
        });
        tab()->stopButton()->click();
    }

    testsupport::SimFixture sim;
    testsupport::TempDir saveFolder{"fenwright-packages"};
    std::vector<std::filesystem::path> opened;
};

// The controls of a job, by caption, and whether each is enabled while the job runs; after it every one is
// enabled except "暂停" and "停止".
struct ControlState {
    const char8_t* caption;
    bool enabledWhileRunning;
};
// ItemList is not a caption but stands for the list view. 导出列表 is the one control besides 暂停 and
// 停止 that stays enabled while a job runs.
const ControlState kControlStates[] = {
    {u8"生成数据包", false}, {u8"暂停", true},  {u8"停止", true},  {u8"添加到列表", false}, {u8"导入列表", false},
    {u8"更改", false},       {u8"删除", false}, {u8"清空", false}, {u8"导出列表", true},    {u8"ItemList", false},
};

void expectControls(CollectTab* tab, bool running) {
    for (const ControlState& control : kControlStates) {
        const QString caption = u8q(control.caption);
        SCOPED_TRACE(caption.toStdString() + (running ? " running" : " idle"));
        // ItemList maps to the list view, the add and change-path buttons are matched by their own
        // text, and every other caption is looked up with tab->button; a null result fails the
        // assertion below.
        QWidget* widget = caption == QStringLiteral("ItemList")        ? static_cast<QWidget*>(tab->listView())
                          : caption == tab->addButton()->text()        ? tab->addButton()
                          : caption == tab->changePathButton()->text() ? tab->changePathButton()
                                                                       : tab->button(caption);
        ASSERT_NE(widget, nullptr);
        // The idle state is derived rather than listed: every control is enabled except 暂停 and 停止.
        const bool idleEnabled = caption != u8q(u8"暂停") && caption != u8q(u8"停止");
        EXPECT_EQ(widget->isEnabled(), running ? control.enabledWhileRunning : idleEnabled);
    }
}

TEST_F(ConcurrentCollectionJobWindow, GenerateRunsTheJobToTheCompletionWindowAndKeepsOnlyTheFailedItems) {
    const auto items = listItems(Catalogue::kShopOnePage, 3);
    // Five rows: three real items, an id the simulator does not know and a row with no id. The
    // totals expected below count four, so the row without an id is not counted and does not stay;
    // only the unknown id fails and remains in the list.
    appendRow("no such item", "999999999");
    appendRow("row without id", "");
    ASSERT_TRUE(waitUntil([&] { return tab()->listModel()->rowCount() == 5; }));
    expectControls(tab(), false);

    generateThroughWizard();
    expectControls(tab(), true);
    // While the job runs, the path box shows a path in the save folder whose name begins with csv.
    EXPECT_TRUE(tab()->pathBox()->text().startsWith(QString::fromStdString(saveFolder.path().string() + "/csv")));

    ASSERT_TRUE(waitUntil([&] { return jobs()->completionWindow() != nullptr; }, 60000));
    CompletionWindow* done = jobs()->completionWindow();
    EXPECT_TRUE(done->isVisible());
    EXPECT_FALSE(done->isModal());
    EXPECT_EQ(done->windowTitle(), u8q(u8"复制完成！"));
    EXPECT_EQ(done->totalLabel()->text(), u8q(u8"下载总数： 4"));
    EXPECT_EQ(done->succeededLabel()->text(), u8q(u8"成功下载： 3"));
    EXPECT_EQ(done->failedLabel()->text(), u8q(u8"下载失败： 1"));
    EXPECT_TRUE(done->failureHelpButton()->isVisible());
    expectControls(tab(), false);

    const auto rows = packageRows();
    ASSERT_EQ(rows.size(), 3u);
    // Row order is not fixed, so each item's title is looked for in any cell of any row.
    for (const marketsim::Item& item : items) {
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
            return std::find(row.begin(), row.end(), item.title) != row.end();
        })) << item.id;
    }
    // After the write only the failed row remains, with its id in column 3 and the count label at
    // 1.
    ASSERT_TRUE(waitUntil([&] { return tab()->listModel()->rowCount() == 1; }));
    EXPECT_EQ(tab()->listModel()->index(0, 3).data().toString(), QStringLiteral("999999999"));
    EXPECT_EQ(tab()->countLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(tab()->pathBox()->text(), u8q(kPathHint));
    EXPECT_TRUE(logHas(u8" 文件写成功！"));

    done->openFolderButton()->click();
    // The folder is passed with a trailing slash.
    EXPECT_EQ(opened, (std::vector<std::filesystem::path>{saveFolder.path().string() + "/"}));
    done->failureHelpButton()->click();
    ASSERT_NE(done->pageWindow(), nullptr);
    const QUrl failurePage(QStringLiteral("qrc:/resources/failure.html"));
    // Both help buttons load a page bundled in the program's resources into the same page window.
    EXPECT_TRUE(waitUntil([&] { return done->pageWindow()->browser()->url() == failurePage; }));
    done->tutorialButton()->click();
    const QUrl tutorialPage(QStringLiteral("qrc:/resources/upload.html"));
    EXPECT_TRUE(waitUntil([&] { return done->pageWindow()->browser()->url() == tutorialPage; }));
}

TEST_F(ConcurrentCollectionJobWindow, AllItemsSucceedingHideTheFailureHelp) {
    listItems(Catalogue::kShopOnePage, 2);
    generateThroughWizard();
    ASSERT_TRUE(waitUntil([&] { return jobs()->completionWindow() != nullptr; }, 60000));
    EXPECT_EQ(jobs()->completionWindow()->failedLabel()->text(), u8q(u8"下载失败： 0"));
    EXPECT_FALSE(jobs()->completionWindow()->failureHelpButton()->isVisible());
    EXPECT_TRUE(jobs()->completionWindow()->openFolderButton()->isVisible());
    EXPECT_TRUE(jobs()->completionWindow()->tutorialButton()->isVisible());
}

TEST_F(ConcurrentCollectionJobWindow, StartRefusalsShowTheirMessageAndStartNothing) {
    const struct {
        const char* name;
        std::size_t rows;
        std::string savePath;
        QString message;
    } cases[] = {
        {"empty list", 0, "", u8q(u8"列表内没有待采集的宝贝，请先粘贴地址点添加到列表后再点开始采集！")},
        // the example is a folder of this system, the default one on the desktop
        {"missing save folder", 1, "/no/such/folder",
         u8q(u8"下载配置中—默认保存位置 设置错误，请参照此形式设置： ") + toQString(collect::desktopFolder()) +
             u8q(u8"/Brivola生成数据包")},
        {"1001 rows", 1001, "", u8q(u8"每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！")},
    };
    // Each case starts from an emptied list and cleared messages. A refused start shows exactly
    // one 提示 message, changes no control, starts no job and logs no 开始下载. 1001 rows is one over
    // the limit the message names.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        context->items.clear();
        for (std::size_t row = 0; row < c.rows; ++row) {
            appendRow("item", std::to_string(row + 1));
        }
        // An empty savePath in a case means the valid temporary folder.
        context->settings.setSavePath(c.savePath.empty() ? saveFolder.path().string() : c.savePath);
        messages.clear();
        tab()->generateButton()->click();
        EXPECT_EQ(messages, (std::vector<ShownMessage>{{c.message, u8q(u8"提示")}}));
        expectControls(tab(), false);
        EXPECT_FALSE(jobs()->job().isRunning());
        EXPECT_FALSE(logHas(u8"开始下载"));
    }
}

TEST_F(ConcurrentCollectionJobWindow, ChangePathWritesThePackageWhereTheDialogChoseAndARefusedNameStartsNothing) {
    listItems(Catalogue::kShopOnePage, 1);
    const QString chosen = QString::fromStdString((saveFolder.path() / "mine").string());
    // The dialog is given a path without an extension. The box then shows it with .csv added, and
    // after the job there is mine.csv with a folder named mine beside it.
    whenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
        dialog->selectFile(chosen);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own accept() is protected
    });
    tab()->changePathButton()->click();
    EXPECT_EQ(tab()->pathBox()->text(), chosen + QStringLiteral(".csv"));

    generateThroughWizard();
    ASSERT_TRUE(waitUntil([&] { return jobs()->completionWindow() != nullptr; }, 60000));
    EXPECT_EQ(packageFiles(), (std::vector<std::filesystem::path>{saveFolder.path() / "mine.csv"}));
    EXPECT_TRUE(std::filesystem::is_directory(saveFolder.path() / "mine"));

    // a file name without a base name empties the box, and an empty box is no path to start with
    listItems(Catalogue::kShopOnePage, 1);
    emit tab()->pathChosen(QString::fromStdString((saveFolder.path() / ".csv").string()));
    EXPECT_EQ(tab()->pathBox()->text(), QString());
    tab()->generateButton()->click();
    const ShownMessage refused{u8q(u8"请检查文件名是否正确！"), u8q(u8"提示")};
    // messages is never cleared in this test and the first job adds nothing to it, so both
    // refusals come after the .csv name was emitted.
    EXPECT_EQ(messages, (std::vector<ShownMessage>{refused, refused}));
    EXPECT_FALSE(jobs()->job().isRunning());
}

TEST_F(ConcurrentCollectionJobWindow, AFailedWriteIsReportedWithoutACompletionWindowAndTheListKeepsEveryItem) {
    listItems(Catalogue::kShopOnePage, 2);
    // a folder where the CSV file should be: the folder takes files (the check at the start passes), yet the
    // package cannot be written at the end
    std::filesystem::create_directory(saveFolder.path() / "pack.csv");
    // changePath is called on the controller directly, bypassing the file dialog.
    jobs()->changePath(QString::fromStdString((saveFolder.path() / "pack.csv").string()));
    // No completion window appears on this path, so the jobEnded signal is what marks the end.
    QSignalSpy ended(jobs(), &JobController::jobEnded);

    generateThroughWizard();
    ASSERT_TRUE(waitUntil([&] { return !ended.isEmpty(); }, 60000));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(u8q(u8"数据包写入失败："))) << messages[0].text.toStdString();
    EXPECT_EQ(messages[0].caption, u8q(u8"提示"));
    EXPECT_EQ(jobs()->completionWindow(), nullptr);
    expectControls(tab(), false);
    // wait lets the workers finish, and processEvents delivers queued updates before the rows are
    // counted; both rows stay because nothing was written.
    jobs()->job().wait();
    QCoreApplication::processEvents();
    EXPECT_EQ(tab()->listModel()->rowCount(), 2);
}

TEST_F(ConcurrentCollectionJobWindow, TickedLatestPropertyMatchingShowsTheLoginWindowThenTheWizardBeforeTheJobStarts) {
    listItems(Catalogue::kShopOnePage, 1);
    context->settings.setChecked(app::CheckBox::latestPropertyMatching, true);
    bool loginShown = false;
    bool startedBeforeLogin = true;
    // The login handler notes whether the job had already begun when login appeared (generate
    // disabled or 开始下载 logged), then rejects the login. The wizard still follows, and the job runs
    // to a one-row package.
    whenModalOpens<LoginWindow>([&](LoginWindow* login) {
        loginShown = true;
        startedBeforeLogin = !tab()->generateButton()->isEnabled() || logHas(u8"开始下载");
        login->reject();
    });
    bool wizardAfterLogin = false;
    EXPECT_TRUE(generateThroughWizard([&](WizardWindow*) { wizardAfterLogin = loginShown; }));
    EXPECT_TRUE(loginShown);
    EXPECT_TRUE(wizardAfterLogin);
    EXPECT_FALSE(startedBeforeLogin);
    EXPECT_TRUE(logHas(u8"  准备开始采集宝贝……"));
    ASSERT_TRUE(waitUntil([&] { return jobs()->completionWindow() != nullptr; }, 60000));
    EXPECT_EQ(packageRows().size(), 1u);
}

TEST_F(ConcurrentCollectionJobWindow, CancelOrTheWizardsCloseBoxStartsNothingAndKeepsThePathForTheNextStart) {
    listItems(Catalogue::kShopOnePage, 1);
    const std::function<void(WizardWindow*)> leaves[] = {
        [](WizardWindow* wizard) { wizard->cancelButton()->click(); },
        [](WizardWindow* wizard) { wizard->close(); },
    };
    QString firstPath;
    // Leaving the wizard by cancel or by its close box must start nothing, yet the path box keeps
    // the proposed path rather than the hint. The first pass records that path and the second must
    // show the same one; the final confirmed start writes exactly that file.
    for (const auto& leave : leaves) {
        bool opened = false;
        whenModalOpens<WizardWindow>([&](WizardWindow* wizard) {
            opened = true;
            leave(wizard);
        });
        tab()->generateButton()->click();
        EXPECT_TRUE(opened);
        EXPECT_FALSE(jobs()->job().isRunning());
        expectControls(tab(), false);
        EXPECT_FALSE(logHas(u8"开始下载"));
        EXPECT_NE(tab()->pathBox()->text(), u8q(kPathHint));
        firstPath = firstPath.isEmpty() ? tab()->pathBox()->text() : firstPath;
        EXPECT_EQ(tab()->pathBox()->text(), firstPath);
    }
    ASSERT_TRUE(generateThroughWizard());
    ASSERT_TRUE(waitUntil([&] { return jobs()->completionWindow() != nullptr; }, 60000));
    EXPECT_EQ(packageFiles(), (std::vector<std::filesystem::path>{firstPath.toStdString()}));
}

TEST_F(ConcurrentCollectionJobWindow, TheWizardsChoicesReachThePackageAndEveryConfirmReplacesThemWhole) {
    const marketsim::Item item = listItems(Catalogue::kShopOnePage, 1).at(0);
    constexpr std::size_t kPrice = 7; // the "price" column of the 5.X layout
    // runJob deletes earlier packages and puts the item back if the last job took it out of the
    // list. It then runs with set applied in the wizard, closes the completion window and returns
    // the price cell of the single row, or <no row>.
    const auto runJob = [&](const std::function<void(WizardWindow*)>& set) -> std::string {
        for (const auto& file : packageFiles()) {
            std::filesystem::remove(file);
        }
        if (context->items.rowCount() == 0) {
            appendRow(item.title, std::to_string(item.id));
        }
        EXPECT_TRUE(generateThroughWizard(set));
        EXPECT_TRUE(waitUntil([&] { return jobEnded() && jobs()->completionWindow() != nullptr; }, 60000));
        jobs()->completionWindow()->close();
        EXPECT_TRUE(waitUntil([&] { return jobs()->completionWindow() == nullptr; }));
        const auto rows = packageRows();
        return rows.size() == 1 ? rows[0].at(kPrice) : std::string("<no row>");
    };
    const std::string plain = runJob({});
    const std::string ruled = runJob([](WizardWindow* wizard) {
        wizard->priceRuleBox()->setChecked(true);
        wizard->operatorBox()->setCurrentText(u8q(u8"加"));
        wizard->amountEdit()->setText(QStringLiteral("1000.4"));
        wizard->roundingBox()->setCurrentIndex(0);
        wizard->swapImagesBox()->setChecked(true);
    });
    // The rule adds 1000.4 and the result is rounded to a whole number: for a plain price of 25,
    // 1025.4 gives 1025.
    EXPECT_EQ(ruled, std::to_string(static_cast<long long>(std::llround(std::stod(plain) + 1000.4)))) << plain;
    EXPECT_TRUE(jobs()->wizardOptions().priceRuleOn);
    EXPECT_TRUE(jobs()->wizardOptions().swapImagesOn);
    // the wizard opens with them; a later confirm with every box cleared leaves nothing of the earlier choices
    EXPECT_EQ(runJob([](WizardWindow* wizard) {
                  EXPECT_TRUE(wizard->priceRuleBox()->isChecked());
                  wizard->priceRuleBox()->setChecked(false);
                  wizard->swapImagesBox()->setChecked(false);
              }),
              plain);
    EXPECT_FALSE(jobs()->wizardOptions().priceRuleOn);
    EXPECT_FALSE(jobs()->wizardOptions().swapImagesOn);
}

// The API tools page never answers for one item's category: the other worker, whose category is cached, finishes
// its item meanwhile, and 停止 → 否 gives the window back at once, the hanging request cancelled.
TEST_F(ConcurrentCollectionJobWindow, AHangingCategoryRequestHoldsUpNeitherTheOtherWorkerNorTheStop) {
    std::vector<marketsim::Item> items = Catalogue(1).itemsOfShop(Catalogue::kShopTwentyPages);
    // The search starts at the second item to find one whose category differs from the first
    // item's; the first item's category then has to be requested from the API tools host.
    const auto other = std::find_if(items.begin() + 1, items.end(), [&items](const marketsim::Item& item) {
        return item.categoryId != items.front().categoryId;
    });
    ASSERT_NE(other, items.end());
    appendRow(items.front().title, std::to_string(items.front().id));
    appendRow(other->title, std::to_string(other->id));
    // the second item's category is in the cache, fresh and whole
    const std::string cached =
        "{\"cid\":\"" + std::to_string(other->categoryId) + "\",\"props\":\"" + std::string(800, 'p') + "\"}";
    // The cache file is named by the category id and lies in the options folder of the simulator's
    // data folder.
    std::ofstream(sim.dataDir() / "options" / (std::to_string(other->categoryId) + ".txt"), std::ios::binary) << cached;
    marketsim::CannedResponse silent;
    silent.neverAnswer = true;
    // Requests for the props path on the API tools host get no answer.
    sim.server().setCanned(marketsim::hostOfRole("apiTools"), "/apitools/ajax_props.do", silent);

    generateThroughWizard();
    ASSERT_TRUE(waitUntil([&] { return logHas(u8"第：2/2 个宝贝 下载完成！"); }, 60000))
        << "the item with the cached category waited for the other one's request";
    EXPECT_FALSE(logHas(u8"第：1/2 个宝贝 下载完成！")) << "the first item is still waiting for its category";

    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    answerStop(u8"否", &caption, &text, &icon);
    // the window has its controls back the moment the question is answered
    EXPECT_FALSE(jobs()->job().isRunning());
    expectControls(tab(), false);
    jobs()->job().wait();
    EXPECT_TRUE(packageFiles().empty());
    EXPECT_EQ(tab()->listModel()->rowCount(), 2);
}

// The same with every request answered after a delay, so the job can be caught mid-way.
class ConcurrentSlowCollectionJobWindow : public ConcurrentCollectionJobWindow {
protected:
    // 40 ms per request keeps items in flight long enough for a pause or a stop to land between
    // them.
    ConcurrentSlowCollectionJobWindow() : ConcurrentCollectionJobWindow(std::chrono::milliseconds(40)) {}
};

TEST_F(ConcurrentSlowCollectionJobWindow, PauseHoldsBackNewItemsUntilContinue) {
    listItems(Catalogue::kShopTwentyPages, 8);
    generateThroughWizard();
    pauseAfterFirstItem();
    EXPECT_EQ(tab()->pauseButton()->text(), u8q(u8"继续"));
    EXPECT_TRUE(jobs()->job().isPaused());
    // the workers stand still: requests already out have come back, and nothing new leaves while paused
    const std::size_t requests = sim.server().requests().size();
    const int started = countInLog(u8"开始下载");
    QCoreApplication::processEvents();
    EXPECT_EQ(sim.server().requests().size(), requests);
    EXPECT_EQ(countInLog(u8"开始下载"), started);
    // some items were still to start when the pause took hold, however late the window saw the first item end
    EXPECT_LT(countInLog(u8"个宝贝:"), 8);
    // While paused, the controls keep their running state.
    expectControls(tab(), true);

    // The same button now reads 继续 and resumes the job; all eight items then succeed.
    tab()->pauseButton()->click();
    EXPECT_EQ(tab()->pauseButton()->text(), u8q(u8"暂停"));
    ASSERT_TRUE(waitUntil([&] { return jobs()->completionWindow() != nullptr; }, 60000));
    EXPECT_EQ(jobs()->completionWindow()->succeededLabel()->text(), u8q(u8"成功下载： 8"));
    EXPECT_EQ(packageRows().size(), 8u);
}

TEST_F(ConcurrentSlowCollectionJobWindow, StopAsksAndItsAnswersWriteStopOrGoOn) {
    const struct {
        const char* name;
        const char8_t* answer;
        bool stops;
        bool writes;
    } cases[] = {
        {"cancel goes on", u8"取消", false, true},
        {"yes writes what is finished", u8"是", true, true},
        {"no writes nothing", u8"否", true, false},
    };
    // Each case starts from no package and six fresh rows. It keeps the log as it was, so that
    // counts and stop lines cover this run only.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& file : packageFiles()) {
            std::filesystem::remove(file);
        }
        context->items.clear();
        listItems(Catalogue::kShopTwentyPages, 6);
        ASSERT_TRUE(waitUntil([&] { return tab()->listModel()->rowCount() == 6; }));
        const std::string logAtStart = context->log.text();
        generateThroughWizard();
        pauseAfterFirstItem(logAtStart);
        const QString pathShown = tab()->pathBox()->text();
        // paused with both workers still: every item of the shop can be collected, so each one done has its row
        const auto selectedBeforeStop = static_cast<std::size_t>(countSince(logAtStart, u8"个宝贝 下载完成！"));

        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        answerStop(c.answer, &caption, &text, &icon);
        EXPECT_EQ(caption, u8q(u8"是否将已完成的宝贝生成数据包！"));
        EXPECT_EQ(text, u8q(u8"点< 是 >---中止并将已完成的宝贝生成数据包！\r\n\r\n点< 否 >---直接中止！\r\n\r\n"
                            u8"点<取消>---不中止返回继续处理！"));
        EXPECT_EQ(icon, QMessageBox::Question);
        // 取消 leaves the paused job running, so the pause button is clicked again to resume it.
        if (!c.stops) {
            EXPECT_TRUE(jobs()->job().isRunning());
            tab()->pauseButton()->click();
        }
        if (!c.writes) {
            expectControls(tab(), false);
            EXPECT_EQ(tab()->pauseButton()->text(), u8q(u8"暂停"));
            // the workers leave at once; whatever they were doing writes nothing after the stop
            jobs()->job().wait();
            QCoreApplication::processEvents();
            EXPECT_TRUE(packageFiles().empty());
            EXPECT_EQ(tab()->pathBox()->text(), pathShown);
            EXPECT_EQ(tab()->listModel()->rowCount(), 6);
            // nothing went out of the list, so no row stays marked as collected, in the view as in the list
            EXPECT_TRUE(context->items.selectedRows().empty());
            EXPECT_TRUE(tab()->listView()->selectionModel()->selectedRows().isEmpty());
            EXPECT_EQ(jobs()->completionWindow(), nullptr);
            // the collected items' journal and pictures stay for 继续采集, and the line says so
            const std::string kept = selectedBeforeStop > 0
                                         ? utf8(u8"；已采集的 ") + std::to_string(selectedBeforeStop) +
                                               utf8(u8" 个宝贝及其图片保存在采集记录中，可继续采集")
                                         : std::string();
            EXPECT_EQ(
                stopLinesSince(logAtStart),
                (std::vector<std::string>{utf8(u8"  采集已停止（成功 ") + std::to_string(selectedBeforeStop) +
                                          utf8(u8" 个，失败 0 个，未采集 ") + std::to_string(6 - selectedBeforeStop) +
                                          utf8(u8" 个），未写入数据包") + kept + utf8(u8"，宝贝列表未改变")}));
            continue;
        }
        // Reached by 是 and by 取消: written is what the package holds, and the labels must agree
        // with it.
        ASSERT_TRUE(waitUntil([&] { return jobs()->completionWindow() != nullptr; }, 60000));
        CompletionWindow* done = jobs()->completionWindow();
        const std::size_t written = packageRows().size();
        EXPECT_EQ(done->totalLabel()->text(), u8q(u8"下载总数： 6"));
        EXPECT_EQ(done->succeededLabel()->text(), u8q(u8"成功下载： ") + QString::number(written));
        // every item of the shop can be collected: what the stop left undone is not counted as failed
        EXPECT_EQ(done->failedLabel()->text(), u8q(u8"下载失败： 0"));
        EXPECT_TRUE(done->failureHelpButton()->isHidden());
        EXPECT_EQ(done->notAttemptedLabel()->text(), u8q(u8"未采集（已停止）： ") + QString::number(6 - written));
        // The not-attempted line shows only when the job was stopped; after 取消 all six items are
        // written and the line stays hidden.
        EXPECT_EQ(done->notAttemptedLabel()->isHidden(), !c.stops);
        if (c.stops) {
            // the items finished before the stop, and none of those still in progress
            EXPECT_GE(written, 1u);
            EXPECT_LT(written, 6u);
            const std::string n = std::to_string(written);
            const std::string undone = std::to_string(6 - written);
            EXPECT_EQ(stopLinesSince(logAtStart),
                      (std::vector<std::string>{utf8(u8"  采集已停止：已将 ") + n + utf8(u8" 个宝贝写入数据包（成功 ") +
                                                n + utf8(u8" 个，失败 0 个，未采集 ") + undone +
                                                utf8(u8" 个），未采集的宝贝留在列表中")}));
        } else {
            EXPECT_EQ(written, 6u);
        }
        // The list keeps only what was not written: 6 - written rows, and none after 取消.
        ASSERT_TRUE(waitUntil([&] { return tab()->listModel()->rowCount() == static_cast<int>(6 - written); }));
        expectControls(tab(), false);
        EXPECT_EQ(tab()->pathBox()->text(), u8q(kPathHint));
        // Closing the window and waiting for it to go lets the next case's wait see a fresh
        // completion window.
        done->close();
        ASSERT_TRUE(waitUntil([&] { return jobs()->completionWindow() == nullptr; }));
    }
}

} // namespace
} // namespace fenwright::ui::testing
