/*
 * Exercises the review window on a small package written to a temporary folder, from opening to
 * saving and closing. Each test fixture builds three records, writes their pictures and the CSV
 * package, then opens the window with hooks that stand in for the unsaved-changes question and for
 * the trash, so the tests can count questions and list removed files. Loading is asynchronous, so
 * every test waits for the loaded or loadFailed signal before touching the model. Selections go
 * through the filter proxy, since the table shows that and not the model.
 */
#include "package/csv_reader.h"
#include "package/package_reader.h"
#include "package/package_writer.h"
#include "program_fixture.h"
#include "support/temp_dir.h"
#include "ui/completion_window.h"
#include "ui/price_rule_dialog.h"
#include "ui/qt_text.h"
#include "ui/review_filter.h"
#include "ui/review_model.h"
#include "ui/review_opening.h"
#include "ui/review_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>
#include <QWebEngineView>
#include <fstream>
#include <gtest/gtest.h>

// The review window on packages written here: opening, filtering, editing, saving and the question on closing.
namespace fenwright::ui::testing {
namespace {

using model::ItemRecord;

class ReviewWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The titles give the byte counts checked later: eight Chinese characters count 16 bytes,
        // and 59 'x' plus one character count 61, one over the 60-byte limit.
        m_records = {record("520000000001", "夏季新款陶瓷茶杯", "a"), record("520000000002", "保温杯", "b"),
                     record("520000000003", std::string(59, 'x') + "杯", "c")};
        // The empty price makes record 1 a troubled record ("价格为空"), the second of the two counted
        // in the status line.
        m_records[1].price = "";
        // Two SKUs. The SKU table shows the property pair in column 0, the price in column 1 and
        // the count in column 2, so row 1 reads "1627207:28341", "39.9" and "6".
        m_records[0].skuProps = "39.9:5::1627207:28320;39.9:6::1627207:28341;";
        // A local picture in the description, so removing record 2 must also trash d.jpg.
        m_records[2].description = "<img src=\"file://" + (m_dir / "p" / "d.jpg").string() + "\">";
        // "shared" is named by every record, so no removal in these tests may trash it.
        for (const char* name : {"a", "b", "c", "shared"}) {
            writePicture(m_dir / "p" / (std::string(name) + ".tbi"));
        }
        writePicture(m_dir / "p" / "d.jpg");
        writePackage();
    }
    // The QPointer is null if the window was already deleted on closing, and deleting null does
    // nothing.
    void TearDown() override { delete m_window.data(); }

    static ItemRecord record(const std::string& id, const std::string& title, const std::string& picture) {
        ItemRecord r;
        r.title = title;
        r.itemId = id;
        r.num_id = id;
        r.price = "39.9";
        r.num = "11";
        // Every record names two pictures, its own and "shared", so the Pictures column reads 2.
        r.picture = picture + ":1:0:|;shared:1:1:|;";
        return r;
    }
    // A 64×48 picture; the thumbnail check expects width 48, so the loader must scale it down.
    static void writePicture(const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // ASSERT_TRUE here only leaves this helper, not the calling test.
        ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "JPG"));
    }
    // Rewritten between the closing cases so each case starts from the unchanged package.
    void writePackage() {
        std::ofstream(m_dir / "p.csv", std::ios::binary)
            << package::packageContent(m_records, model::PackageLayout::Assistant5, "");
    }
    std::string packageBytes() const { return testsupport::TempDir::readFile(m_dir / "p.csv"); }

    // Opens the window on the package and waits until it is read and checked.
    void open(std::vector<std::string> brandWords = {}) {
        m_window = new ReviewWindow(ReviewSetup{{}, std::move(brandWords)});
        // Stands in for the question dialog: counts each question and answers with m_answer.
        m_window->setUnsavedQuestion([this](QWidget*) {
            ++m_questions;
            return m_answer;
        });
        // Records each path before removing it, so a test can check exactly which files were given
        // up.
        m_window->setTrash([this](const std::filesystem::path& file) {
            m_trashed.push_back(file);
            return std::filesystem::remove(file);
        });
        // The spy is connected before openPackage so a quick load cannot emit before anyone
        // listens.
        QSignalSpy loaded(m_window.data(), &ReviewWindow::loaded);
        m_window->openPackage(m_dir / "p.csv");
        m_window->show();
        ASSERT_TRUE(loaded.wait(10000));
    }
    ReviewModel* model() const { return m_window->model(); }
    QModelIndex cell(int row, int column) const { return model()->index(row, column); }
    void select(const std::vector<int>& rows) {
        QItemSelection selection;
        for (const int row : rows) {
            // Rows must be mapped through the filter, or a sorted or filtered table would select
            // the wrong records.
            const QModelIndex shown = m_window->filter()->mapFromSource(cell(row, 0));
            selection.select(shown, shown);
        }
        m_window->table()->selectionModel()->select(selection,
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // NoUpdate sets the current row without touching the selection just made; the side view
        // follows the first given row.
        m_window->table()->selectionModel()->setCurrentIndex(m_window->filter()->mapFromSource(cell(rows[0], 0)),
                                                             QItemSelectionModel::NoUpdate);
    }

    testsupport::TempDir m_dir;
    std::vector<ItemRecord> m_records;
    QPointer<ReviewWindow> m_window;
    // Cancel by default, so an unexpected question keeps the window open rather than saving or
    // discarding.
    QMessageBox::StandardButton m_answer = QMessageBox::Cancel;
    int m_questions = 0;
    std::vector<std::filesystem::path> m_trashed;
};

TEST_F(ReviewWindowTest, OpeningShowsEveryRecordWithItsProblemsAndThumbnail) {
    open();
    ASSERT_EQ(model()->rowCount(), 3);
    EXPECT_EQ(cell(0, ReviewModel::Title).data().toString(), u8q(u8"夏季新款陶瓷茶杯"));
    EXPECT_EQ(cell(0, ReviewModel::TitleBytes).data().toString(), QStringLiteral("16/60"));
    EXPECT_EQ(cell(2, ReviewModel::TitleBytes).data().toString(), QStringLiteral("61/60"));
    EXPECT_TRUE(cell(2, ReviewModel::TitleBytes).data(Qt::ForegroundRole).isValid()) << "over the limit: in red";
    EXPECT_EQ(cell(0, ReviewModel::Skus).data().toInt(), 2);
    EXPECT_EQ(cell(0, ReviewModel::Pictures).data().toInt(), 2);
    EXPECT_EQ(cell(0, ReviewModel::Problems).data().toString(), QString());
    EXPECT_EQ(cell(1, ReviewModel::Problems).data().toString(), u8q(u8"价格为空"));
    EXPECT_EQ(cell(2, ReviewModel::Problems).data().toString(), u8q(u8"标题有61字节，超过60字节的限制"));
    // Two of three records have problems: record 1 (empty price) and record 2 (61-byte title).
    EXPECT_TRUE(m_window->statusLabel()->text().startsWith(u8q(u8"共3条记录，2条有问题")));
    EXPECT_FALSE(m_window->saveButton()->isEnabled()) << "nothing changed yet";
    // the thumbnail arrives from the loader's thread
    cell(0, ReviewModel::Picture).data(Qt::DecorationRole);
    ASSERT_TRUE(waitUntil([&] { return cell(0, ReviewModel::Picture).data(Qt::DecorationRole).isValid(); }));
    EXPECT_EQ(cell(0, ReviewModel::Picture).data(Qt::DecorationRole).value<QPixmap>().width(), 48);
}

TEST_F(ReviewWindowTest, TheSideViewShowsTheSelectedRecordsPicturesSkusAndLocalDescription) {
    open();
    select({0});
    EXPECT_EQ(m_window->pictureList()->count(), 2);
    ASSERT_EQ(m_window->skuTable()->rowCount(), 2);
    EXPECT_EQ(m_window->skuTable()->item(1, 0)->text(), QStringLiteral("1627207:28341"));
    EXPECT_EQ(m_window->skuTable()->item(1, 2)->text(), QStringLiteral("6"));
    ASSERT_TRUE(waitUntil([&] { return !m_window->pictureList()->item(0)->icon().isNull(); }));

    // the PC description: scripts stay off and nothing is fetched from the network, here a listener on loopback
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    const std::string remote = "http://127.0.0.1:" + std::to_string(listener.serverPort());
    model()->setField(2, "description",
                      "<p>描述</p><img src=\"file://" + (m_dir / "p" / "d.jpg").string() + "\"><img src=\"" + remote +
                          "/a.png\"><link rel=\"stylesheet\" href=\"" + remote + "/b.css\"><iframe src=\"" + remote +
                          "/c.htm\"></iframe><script>document.title='ran'</script>");
    QSignalSpy finished(m_window->descriptionView(), &QWebEngineView::loadFinished);
    select({2});
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    // The script would set the title to "ran"; a different title shows scripts did not run.
    EXPECT_NE(m_window->descriptionView()->title(), QStringLiteral("ran"));
    // the load event comes after every picture, style sheet and frame was fetched or refused
    EXPECT_FALSE(listener.waitForNewConnection(0));
    EXPECT_FALSE(listener.hasPendingConnections());
}

TEST_F(ReviewWindowTest, OnlyTroubledRecordsAndTextFilterTheTableAndColumnsSortByValue) {
    open();
    m_window->onlyProblemsBox()->setChecked(true);
    // Records 1 and 2 have problems; record 0 has none.
    EXPECT_EQ(m_window->filter()->rowCount(), 2);
    // a fixed record leaves the filtered table at once
    model()->setData(cell(1, ReviewModel::Price), QStringLiteral("12"));
    // A price of 12 clears record 1's only problem, so only record 2 remains.
    EXPECT_EQ(m_window->filter()->rowCount(), 1);
    m_window->onlyProblemsBox()->setChecked(false);
    m_window->searchBox()->setText(QStringLiteral("520000000002"));
    EXPECT_EQ(m_window->filter()->rowCount(), 1);
    m_window->searchBox()->setText(u8q(u8"茶杯"));
    // "茶杯" matches record 0 only: record 1 is "保温杯" and record 2 ends in a lone "杯".
    EXPECT_EQ(m_window->filter()->rowCount(), 1);
    m_window->searchBox()->clear();
    m_window->table()->sortByColumn(ReviewModel::Price, Qt::AscendingOrder);
    EXPECT_EQ(m_window->filter()->index(0, ReviewModel::Price).data().toString(), QStringLiteral("12"));
    // Rows 0 and 2 both hold 39.9, so either may come last; record 1's 12 comes first.
    EXPECT_EQ(m_window->filter()->index(2, ReviewModel::Price).data().toString(), QStringLiteral("39.9"));
}

TEST_F(ReviewWindowTest, EditsAreSavedAsTheJobWritesThemWithTheOldFileKept) {
    const std::string before = packageBytes();
    open();
    const struct {
        int row;
        int column;
        QString text;
    } edits[] = {
        {0, ReviewModel::Title, u8q(u8"新标题，带\"引号\"")},
        {1, ReviewModel::Price, QStringLiteral("25.5")},
        {2, ReviewModel::Stock, QStringLiteral("0")},
    };
    for (const auto& edit : edits) {
        EXPECT_TRUE(model()->setData(cell(edit.row, edit.column), edit.text));
    }
    select({0});
    // Changes the second SKU's price, which must reach skuProps as "41.5:6::…".
    m_window->skuTable()->item(1, 1)->setText(QStringLiteral("41.5"));
    EXPECT_TRUE(m_window->saveButton()->isEnabled());
    // Problems of one record are joined with "；"; stock 0 adds its own problem.
    EXPECT_EQ(cell(2, ReviewModel::Problems).data().toString(), u8q(u8"标题有61字节，超过60字节的限制；库存为0"));

    QSignalSpy saved(m_window.data(), &ReviewWindow::saved);
    m_window->saveButton()->click();
    ASSERT_EQ(saved.count(), 1);
    EXPECT_FALSE(m_window->saveButton()->isEnabled());
    // The file as it was before saving is kept byte for byte in p.csv.bak.
    EXPECT_EQ(testsupport::TempDir::readFile(m_dir / "p.csv.bak"), before);

    m_records[0].title = "新标题，带\"引号\"";
    m_records[0].skuProps = "39.9:5::1627207:28320;41.5:6::1627207:28341;";
    m_records[1].price = "25.5";
    m_records[2].num = "0";
    // The saved bytes must equal what the package writer makes of the same edits, quotes in the
    // title included.
    EXPECT_EQ(packageBytes(), package::packageContent(m_records, model::PackageLayout::Assistant5, ""));
    // and as Taobao Assistant reads a CSV file: the header's three lines, then one record per item
    const std::vector<fenwright::testing::CsvRecord> read = fenwright::testing::readCsv(packageBytes());
    // Six records: the header's three lines and one per item; price is field 7 and stock field 9.
    ASSERT_EQ(read.size(), 6u);
    EXPECT_EQ(read[3][0], "新标题，带\"引号\"");
    EXPECT_EQ(read[4][7], "25.5");
    EXPECT_EQ(read[5][9], "0");
}

TEST_F(ReviewWindowTest, RemovedRecordsGiveUpOnlyThePicturesNothingElseNames) {
    open();
    select({0, 2});
    // Records 0 and 2 go; record 1 stays and still names "shared.tbi".
    m_window->removeSelected();
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_TRUE(m_trashed.empty()) << "nothing goes before the removal is saved";
    ASSERT_TRUE(m_window->save());
    // Sorted because the order in which files are trashed is not part of the check.
    std::sort(m_trashed.begin(), m_trashed.end());
    EXPECT_EQ(m_trashed, (std::vector<std::filesystem::path>{m_dir / "p" / "a.tbi", m_dir / "p" / "c.tbi",
                                                             m_dir / "p" / "d.jpg"}));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "p" / "shared.tbi")) << "the kept record names it";
    const package::PackageReadResult read = package::readPackageText(packageBytes());
    ASSERT_TRUE(read.document);
    ASSERT_EQ(read.document->rowCount(), 1u);
    EXPECT_EQ(read.document->field(0, "num_id"), "520000000002");
}

TEST_F(ReviewWindowTest, ThePriceRuleAdjustsTheSelectedRecordsAndTheirSkus) {
    open();
    select({0, 2});
    whenModalOpens<PriceRuleDialog>([](PriceRuleDialog* dialog) {
        dialog->operatorBox()->setCurrentText(u8q(u8"乘"));
        dialog->amountEdit()->setText(QStringLiteral("1.5"));
        dialog->roundBox()->setChecked(true);
        dialog->accept();
    });
    m_window->adjustSelectedPrices();
    // 39.9 × 1.5 = 59.85, rounded to 60.
    EXPECT_EQ(cell(0, ReviewModel::Price).data().toString(), QStringLiteral("60"));
    // Record 1 is not selected and its empty price stays empty.
    EXPECT_EQ(cell(1, ReviewModel::Price).data().toString(), QString()) << "not selected";
    EXPECT_EQ(cell(2, ReviewModel::Price).data().toString(), QStringLiteral("60"));
    // Every SKU price of a selected record takes the same rule: both 39.9 become 60.
    EXPECT_EQ(model()->document().field(0, "skuProps"), "60:5::1627207:28320;60:6::1627207:28341;");
    EXPECT_TRUE(m_window->saveButton()->isEnabled());
}

TEST_F(ReviewWindowTest, ClosingWithUnsavedChangesAsksAndDoesWhatTheAnswerSays) {
    const std::string before = packageBytes();
    const struct {
        QMessageBox::StandardButton answer;
        bool closes;
        bool written;
    } cases[] = {
        {QMessageBox::Cancel, false, false},
        {QMessageBox::Discard, true, false},
        {QMessageBox::Save, true, true},
    };
    // Each case opens twice: once unchanged, where closing must not ask, and once edited, where
    // the answer decides.
    for (const auto& c : cases) {
        open();
        m_questions = 0;
        m_answer = c.answer;
        m_window->close();
        EXPECT_EQ(m_questions, 0) << "unchanged: closes without asking";
        // The unchanged window has closed; deleting through the QPointer covers it either way.
        delete m_window.data();
        open();
        m_answer = c.answer;
        model()->setData(cell(0, ReviewModel::Price), QStringLiteral("9.5"));
        m_window->close();
        // Runs pending deleteLater calls so a closed window is really gone and the QPointer turns
        // null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(m_questions, 1) << c.answer;
        EXPECT_EQ(m_window.isNull(), c.closes) << c.answer;
        // Only the Save answer may change the package on disk.
        EXPECT_EQ(packageBytes() != before, c.written) << c.answer;
        delete m_window.data();
        writePackage();
    }
}

TEST_F(ReviewWindowTest, AFileThatIsNoPackageIsNamedAndNothingOpens) {
    // A line in no known header's form, so reading must fail.
    std::ofstream(m_dir / "p.csv", std::ios::binary) << "茶杯||7||1.5||http://x/7\r\n";
    m_window = new ReviewWindow(ReviewSetup{});
    QSignalSpy failed(m_window.data(), &ReviewWindow::loadFailed);
    m_window->openPackage(m_dir / "p.csv");
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_EQ(failed.at(0).at(0).toString(),
              u8q(u8"不是本程序的数据包：开头不是淘宝助理4.X或5.X数据包的表头（GBK编码）"));
    // No model is made for a file that failed, and removing stays disabled.
    EXPECT_EQ(m_window->model(), nullptr);
    EXPECT_FALSE(m_window->removeButton()->isEnabled());
}

class ReviewFromTheProgram : public ProgramFixture {};

TEST_F(ReviewFromTheProgram, TheMenuAndTheCompletionWindowOfferTheReview) {
    const testsupport::TempDir data;
    startProgram(data.path());
    bool inMenu = false;
    for (QAction* action : window->functionMenu()->actions()) {
        inMenu = inMenu || action->text() == u8q(u8"查看数据包");
    }
    EXPECT_TRUE(inMenu);
    // The review entry is placed before "退出", which stays last.
    EXPECT_EQ(window->functionMenu()->actions().constLast()->text(), u8q(u8"退出"));

    const std::filesystem::path csv = data.path() / "done.csv";
    // An empty Assistant4 package, so the review opens with zero rows.
    std::ofstream(csv, std::ios::binary) << package::packageContent({}, model::PackageLayout::Assistant4, "");
    collect::JobSummary summary;
    summary.packageWritten = true;
    summary.packagePath = csv.string();
    auto* done = new CompletionWindow(*context, summary, window.get());
    done->show();
    ASSERT_TRUE(done->reviewButton()->isVisible());
    done->reviewButton()->click();
    // The review window is a child of the main window, so it is found there.
    ReviewWindow* review = window->findChild<ReviewWindow*>();
    ASSERT_NE(review, nullptr);
    // Connected after the click; loading finishes later, so the signal is still caught.
    QSignalSpy loaded(review, &ReviewWindow::loaded);
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(review->files().csv, csv);
    EXPECT_EQ(review->model()->rowCount(), 0);
    delete review;
    delete done;

    summary.packageWritten = false;
    CompletionWindow unwritten(*context, summary, window.get());
    // Without a written package there is nothing to review and the button is hidden.
    EXPECT_TRUE(unwritten.reviewButton()->isHidden());
}

} // namespace
} // namespace fenwright::ui::testing
