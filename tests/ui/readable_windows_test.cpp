#include "program_fixture.h"
#include "support/temp_dir.h"
#include "ui/collect_tab.h"
#include "ui/config_tab.h"
#include "ui/log_box.h"
#include "ui/page_range_dialog.h"
#include "ui/qt_text.h"
#include "ui/wizard_window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace fenwright::ui::testing {
namespace {

double luminance(QRgb colour) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

// The contrast of the text drawn in a rectangle of an image against its background: the background is the most
// common colour there, the text the colour farthest from it (1 when nothing is drawn on it).
double textContrast(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[image.pixel(x, y) | 0xff000000u];
        }
    }
    QRgb background = 0;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            most = count;
            background = colour;
        }
    }
    double best = 1.0;
    for (const auto& [colour, count] : counts) {
        const double a = luminance(colour);
        const double b = luminance(background);
        best = std::max(best, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
    }
    return best;
}

class ReadableWindows : public ProgramFixture {
protected:
    void SetUp() override {
        startProgram(data.path());
        window->tabs()->setCurrentWidget(window->configTab());
        QTest::qWait(50);
    }
    QScrollArea* configScroll() const { return window->configTab()->findChild<QScrollArea*>(); }
    void expectReadableWhenOpen(QComboBox* box);

    testsupport::TempDir data{"fenwright-ui"};
};

// Every drop-down of the program, not only the settings' one: the wizard's boxes are made elsewhere.
TEST_F(ReadableWindows, EveryEntryOfTheOpenDropDownIsReadableAlsoWhenHighlighted) {
    WizardWindow wizard("", {}, window.get());
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    const struct {
        const char* name;
        QComboBox* box;
    } cases[] = {
        {"fall", window->configTab()->failureBox()},
        {"wizard operator", wizard.operatorBox()},
        {"wizard rounding", wizard.roundingBox()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectReadableWhenOpen(c.box);
    }
}

void ReadableWindows::expectReadableWhenOpen(QComboBox* box) {
    box->showPopup();
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(waitUntil([&] { return view->isVisible(); }));
    for (int highlighted = 0; highlighted < box->count(); ++highlighted) {
        view->setCurrentIndex(view->model()->index(highlighted, 0));
        QTest::qWait(30);
        const QImage image = view->viewport()->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        for (int entry = 0; entry < box->count(); ++entry) {
            SCOPED_TRACE(std::to_string(highlighted) + " highlighted, entry " + std::to_string(entry));
            const QRect logical = view->visualRect(view->model()->index(entry, 0));
            const QRect area(logical.topLeft() * ratio, logical.size() * ratio);
            // the usual threshold for text on screen
            EXPECT_GE(textContrast(image, area.intersected(image.rect())), 4.5);
        }
    }
    box->hidePopup();
}

TEST_F(ReadableWindows, TheClosedDropDownShowsItsLongestEntryWhole) {
    QComboBox* box = window->configTab()->failureBox();
    const QString longest = u8q(u8"重新下载 仍失败删除");
    box->setCurrentIndex(2);
    QTest::qWait(30);
    const QImage shown = box->grab().toImage();
    // the same box without the text: the pixels that differ are the text as it is drawn, arrow and frame aside
    box->setItemText(2, QString());
    QTest::qWait(30);
    const QImage blank = box->grab().toImage();
    box->setItemText(2, longest);
    int left = shown.width();
    int right = -1;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != blank.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    const double drawn = (right - left + 1) / shown.devicePixelRatio();
    // a glyph's ink may stop a pixel or two short of its advance; a cut or a covered character loses far more
    EXPECT_GE(drawn, box->fontMetrics().horizontalAdvance(longest) - 4);
}

TEST_F(ReadableWindows, TheSettingsPageFitsItsFrameAtTheStartSize) {
    QScrollArea* scroll = configScroll();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "the page scrolls sideways";
    QPushButton* save = window->configTab()->saveButton();
    EXPECT_LE(save->mapTo(scroll->viewport(), QPoint(save->width(), 0)).x(), scroll->viewport()->width())
        << "保存配置 is cut";
}

TEST_F(ReadableWindows, TheWindowGrowsTheListLogAndSettingsAndTheAddressColumnTakesTheWidth) {
    QTableView* list = window->collectTab()->listView();
    const int widths[] = {500, 100, 50, 100};
    const auto columnWidths = [&] {
        std::vector<int> shown;
        for (int column = 0; column < 4; ++column) {
            shown.push_back(list->columnWidth(column));
        }
        return shown;
    };
    EXPECT_EQ(window->size(), QSize(900, 700));
    EXPECT_EQ(columnWidths(), std::vector<int>(std::begin(widths), std::end(widths)));
    EXPECT_EQ(window->tabs()->height(), 466);
    EXPECT_EQ(window->collectTab()->logBox()->height(), 96);
    EXPECT_GT(window->maximumWidth(), 900) << "the window can be maximised";
    const int listHeight = list->height();
    const int settingsWidth = configScroll()->viewport()->width();

    window->resize(1400, 1000);
    window->tabs()->setCurrentWidget(window->collectTab());
    QTest::qWait(100);
    EXPECT_EQ(window->tabs()->height(), 766);
    EXPECT_EQ(window->collectTab()->logBox()->height(), 196);
    EXPECT_GT(list->height(), listHeight);
    const std::vector<int> grown = columnWidths();
    EXPECT_EQ(grown[0], 500);
    EXPECT_EQ(grown[1], 100);
    EXPECT_EQ(grown[3], 100);
    EXPECT_EQ(grown[0] + grown[1] + grown[2] + grown[3], list->viewport()->width())
        << "the address column fills the list";
    window->tabs()->setCurrentWidget(window->configTab());
    QTest::qWait(50);
    // 500 wider, and more where a vertical scroll bar is no longer needed
    EXPECT_GE(configScroll()->viewport()->width(), settingsWidth + 500);
}

TEST_F(ReadableWindows, QtsOwnDialogTextsAreChinese) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("t"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Save);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), u8q(u8"取消"));
    EXPECT_EQ(box.button(QMessageBox::Save)->text(), u8q(u8"保存"));
}

// The file dialog of "更改" over a folder with a subfolder: Qt's catalogue has no word for a folder's type and the
// system locale writes English dates; every column is wide enough for what it shows.
TEST_F(ReadableWindows, TheFileDialogSpeaksChineseAndItsColumnsFit) {
    std::filesystem::create_directory(data.path() / u8"宝贝图片");
    data.writeFile("csv1700000000.csv", std::string(2048, 'x'));
    QFileDialog dialog(window.get(), u8q(u8"更改"), QString::fromStdString(data.path().string()),
                       u8q(u8"逗号分隔符文件(*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    const auto row = [&](const QString& name) {
        for (int at = 0; at < view->model()->rowCount(view->rootIndex()); ++at) {
            if (view->model()->index(at, 0, view->rootIndex()).data().toString() == name) {
                return at;
            }
        }
        return -1;
    };
    ASSERT_TRUE(
        waitUntil([&] { return row(u8q(u8"宝贝图片")) >= 0 && row(QStringLiteral("csv1700000000.csv")) >= 0; }));
    const auto fits = [&](int shown, int column) {
        const QString text = view->model()->index(shown, column, view->rootIndex()).data().toString();
        return view->columnWidth(column) >= view->fontMetrics().horizontalAdvance(text);
    };
    // the columns are sized once the rows have come in; the checks below say which one did not fit
    waitUntil([&] { return fits(row(u8q(u8"宝贝图片")), 2) && fits(row(QStringLiteral("csv1700000000.csv")), 1); });
    const int folder = row(u8q(u8"宝贝图片"));
    EXPECT_EQ(view->model()->index(folder, 2, view->rootIndex()).data().toString(), u8q(u8"文件夹"));
    const QString date = view->model()->index(folder, 3, view->rootIndex()).data().toString();
    EXPECT_EQ(date,
              QLocale(QLocale::Chinese, QLocale::China)
                  .toString(QFileInfo(QString::fromStdString((data.path() / u8"宝贝图片").string())).lastModified(),
                            QLocale::ShortFormat));
    for (const int shown : {folder, row(QStringLiteral("csv1700000000.csv"))}) {
        for (int column = 1; column < 4; ++column) {
            const QString text = view->model()->index(shown, column, view->rootIndex()).data().toString();
            SCOPED_TRACE(text.toStdString());
            EXPECT_GE(view->columnWidth(column), view->fontMetrics().horizontalAdvance(text));
        }
    }
    dialog.close();
}

// The seven list buttons stand whole beside the list at the start size, 停止 at the bottom included.
TEST_F(ReadableWindows, TheListButtonsStandWholeBesideTheList) {
    window->tabs()->setCurrentWidget(window->collectTab());
    QPushButton* stop = window->collectTab()->stopButton();
    const QWidget* area = stop->parentWidget();
    // the tab's layout runs from the event loop
    waitUntil([&] { return stop->isVisible() && stop->geometry().bottom() <= area->rect().bottom(); });
    EXPECT_LE(stop->geometry().bottom(), area->rect().bottom());
    EXPECT_GE(stop->height(), stop->minimumSizeHint().height());
}

// The page-range window showing its error line keeps the whole question above it in view.
TEST_F(ReadableWindows, ThePageRangeErrorLineLeavesTheQuestionWhole) {
    const itemlist::PageRangeQuestion question{
        "待列出宝贝数量太多！",
        "一次性列出宝贝太多有可能引起淘宝锁定IP！请输入本次列出的宝贝的起始和结尾页码！建议间隔不超过35页！\r\n", 48,
        std::string()};
    PageRangeDialog range(question, window.get());
    range.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&range));
    const QList<QLineEdit*> boxes = range.findChildren<QLineEdit*>();
    ASSERT_EQ(boxes.size(), 2);
    boxes[0]->setText(QStringLiteral("30"));
    boxes[1]->setText(QStringLiteral("2"));
    range.findChild<QPushButton*>()->click();
    const QList<QLabel*> labels = range.findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    QLabel* text = labels.front();
    // the window grows for its error line from the event loop
    waitUntil([&] { return text->height() >= text->heightForWidth(text->width()); });
    ASSERT_TRUE(text->wordWrap());
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
        return label->isVisible() && label->text().contains(u8q(u8"请修改"));
    }));
    range.hide();
}

} // namespace
} // namespace fenwright::ui::testing
