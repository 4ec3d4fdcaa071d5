/*
 * Drives the desktop main window through ProgramFixture, started on a fresh temporary data folder
 * for every test, and checks the function bar, mode switches, colour sliders, the
 * minimum-commission dialog, closing and exiting, selection ranges and the row count label.
 * Actions go either through real QTest mouse and key events or straight through runFunctionItem.
 * Each modal dialog is answered by a whenModalOpens handler that is registered before the action
 * that opens it. Results are read back from the widgets and from the context's item list and
 * address box.
 */
#include "program_fixture.h"
#include "support/temp_dir.h"
#include "ui/address_edit.h"
#include "ui/collect_tab.h"
#include "ui/colour_sliders.h"
#include "ui/config_tab.h"
#include "ui/function_bar.h"
#include "ui/function_item.h"
#include "ui/item_list_model.h"
#include "ui/min_commission_dialog.h"
#include "ui/qt_text.h"
#include "ui/tray_controller.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <functional>
#include <string>

namespace fenwright::ui::testing {
namespace {

// Each test gets its own program instance and data folder, so settings and list rows never carry
// over from one test to the next.
class MainWindowUse : public ProgramFixture {
protected:
    testsupport::TempDir data{"fenwright-ui"};
    void SetUp() override { startProgram(data.path()); }

    // Clicks the centre of the item's rectangle instead of calling the handler, so the bar's own
    // hit testing picks the item; barNumber maps the enum to the bar's numbering.
    void clickBarItem(FunctionItem item) {
        FunctionBar* bar = window->functionBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->itemRect(barNumber(item)).center());
    }
};

// Only a click on an item that is not already selected reaches the handler. Exit, List and Single
// report 6, 2 and 1, and the two repeated clicks add nothing, so Single, number 1, stays selected.
TEST_F(MainWindowUse, FunctionBarCallsItsHandlerOnlyForAnItemNotYetSelected) {
    std::vector<int> calls;
    window->functionBar()->setClickHandler([&](int number) { calls.push_back(number); });

    clickBarItem(FunctionItem::Exit);
    clickBarItem(FunctionItem::Exit);
    clickBarItem(FunctionItem::List);
    clickBarItem(FunctionItem::Single);
    clickBarItem(FunctionItem::Single);

    EXPECT_EQ(calls, (std::vector<int>{6, 2, 1}));
    EXPECT_EQ(window->functionBar()->selectedItem(), 1);
}

TEST_F(MainWindowUse, FunctionBarFindsItemsAroundTheSeparator) {
    FunctionBar* bar = window->functionBar();
    ASSERT_EQ(bar->itemCount(), 6);
    EXPECT_EQ(bar->caption(5), u8q(u8"使用帮助"));
    const int separator = bar->separatorX(5);
    // Five items of 65 px with 5 px gaps, plus 2, put the separator at 325 + 25 + 2 = 352.
    EXPECT_EQ(separator, 5 * 65 + 5 * 5 + 2);
    // A point on the separator hits no item, which itemAt reports as 0.
    EXPECT_EQ(bar->itemAt(separator), 0);
    EXPECT_EQ(bar->itemAt(bar->itemRect(5).right()), 5);
    EXPECT_EQ(bar->itemAt(bar->itemRect(6).left()), 6);
    EXPECT_GT(bar->itemRect(6).left(), separator + 1);
}

// Each mode item sets four things at once: the address label, the hint shown as the edit's own
// text, the collect mode, and the banner. It also brings the collect tab to the front.
TEST_F(MainWindowUse, ModeSwitchesSetLabelBannerModeAndHint) {
    const struct {
        const char* name;
        FunctionItem item;
        const char8_t* label;
        const char8_t* hint;
        const char8_t* mode;
    } cases[] = {
        {"list", FunctionItem::List, u8"列表地址：", u8"请粘贴店铺分类地址或淘宝联盟搜索结果地址！", u8"列表"},
        {"shop", FunctionItem::Shop, u8"店铺地址：", u8"请粘贴店铺地址", u8"店铺"},
        {"single", FunctionItem::Single, u8"宝贝地址：", u8"请粘贴宝贝地址，双击可粘贴多个宝贝地址！", u8"单品"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from tab 1 for every case means that bringing the collect tab forward is
        // checked anew each time.
        window->tabs()->setCurrentIndex(1);
        clickBarItem(c.item);
        EXPECT_EQ(window->collectTab()->addressLabel()->text(), u8q(c.label));
        EXPECT_EQ(window->collectTab()->addressEdit()->text(), u8q(c.hint));
        EXPECT_EQ(toQString(itemlist::collectModeText(context->addressBox.collectMode())), u8q(c.mode));
        EXPECT_EQ(window->bannerText()->text(), toQString(itemlist::modeBannerText(context->addressBox.collectMode())));
        EXPECT_EQ(window->tabs()->currentWidget(), static_cast<QWidget*>(window->collectTab()));
    }
}

TEST_F(MainWindowUse, ChoosingTheCurrentModeAgainKeepsTheTypedAddress) {
    auto* edit = window->collectTab()->addressEdit();
    // The first click into the edit clears the hint, so the typed address is the edit's whole
    // text.
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(edit->text(), QString());
    QTest::keyClicks(edit, QStringLiteral("https://item.sim.test/item.htm?id=1"));
    // Running the mode that is already chosen must not refill the edit with its hint.
    window->runFunctionItem(FunctionItem::Single);
    EXPECT_EQ(edit->text(), QStringLiteral("https://item.sim.test/item.htm?id=1"));
}

// Settings and Help only change the tab and the banner; the mode chosen before, Shop, stays in the
// address box.
TEST_F(MainWindowUse, SettingsAndHelpItemsShowTheirTabsWithoutChangingTheMode) {
    window->runFunctionItem(FunctionItem::Shop);
    window->runFunctionItem(FunctionItem::Settings);
    EXPECT_EQ(window->tabs()->currentWidget(), static_cast<QWidget*>(window->configTab()));
    EXPECT_EQ(window->bannerText()->text(), u8q(u8"可以对采集的一些信息进行设置"));
    window->runFunctionItem(FunctionItem::Help);
    EXPECT_EQ(window->tabs()->currentIndex(), 2);
    EXPECT_EQ(window->bannerText()->text(), QString());
    EXPECT_EQ(context->addressBox.collectMode(), itemlist::CollectMode::Shop);
}

TEST_F(MainWindowUse, ReleasingTheMouseOnASliderAppliesItsPositionWithUnmovedSlidersAtZero) {
    // Each gesture ends in a left-button release on the slider; the handle starts in the middle of each slider.
    const auto dragHandleLeft = [](QSlider* slider) {
        const QPoint middle = slider->rect().center();
        QTest::mousePress(slider, Qt::LeftButton, {}, middle);
        QTest::mouseMove(slider, {slider->width() / 4, middle.y()});
        QTest::mouseRelease(slider, Qt::LeftButton, {}, {slider->width() / 4, middle.y()});
    };
    const auto clickGrooveRight = [](QSlider* slider) {
        QTest::mouseClick(slider, Qt::LeftButton, {}, {slider->width() - 3, slider->height() / 2});
    };
    const struct {
        const char* name;
        // The member-function pointer picks the slider under test, and the data-member pointer at
        // 707 names the HsvShift field that slider drives.
        QSlider* (ColourSliders::*slider)() const;
        std::function<void(QSlider*)> gesture;
        int offset;
        int HsvShift::*moved;
    } cases[] = {
        {"saturation handle dragged", &ColourSliders::saturationSlider, dragHandleLeft, 101, &HsvShift::saturation},
        {"hue groove clicked", &ColourSliders::hueSlider, clickGrooveRight, 181, &HsvShift::hue},
        {"brightness groove clicked", &ColourSliders::brightnessSlider, clickGrooveRight, 101, &HsvShift::brightness},
    };
    // Fields build up across the cases, so the brightness case also expects the hue and saturation
    // set earlier. Fields never touched stay at zero.
    HsvShift expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QSlider* slider = (window->sliders()->*c.slider)();
        const int start = slider->value();
        c.gesture(slider);
        // Without a real move, the expected shift would match by chance and prove nothing.
        ASSERT_NE(slider->value(), start);
        // The applied shift is the slider's value minus its offset: for example, a saturation
        // value of 60 gives 60 - 101 = -41.
        expected.*c.moved = slider->value() - c.offset;
        EXPECT_EQ(skin.shift(), expected);
    }
}

TEST_F(MainWindowUse, MinimumCommissionWindowKeepsThePreviousMinimumUnlessConfirmed) {
    // Commissions 0.5, 1, 1.5 and 3. A minimum of 1 leaves three rows and a minimum of 3 leaves
    // one.
    for (const char* commission : {"0.5", "1", "1.5", "3"}) {
        context->items.appendRow({std::string("item ") + commission, commission, "", commission});
    }
    QAction* command = nullptr;
    // The command is found by its caption; if the caption repeats, the last match is used.
    for (QAction* action : window->collectTab()->listMenu()->actions()) {
        if (action->text() == u8q(u8"去除佣金低于X元的宝贝")) {
            command = action;
        }
    }
    ASSERT_NE(command, nullptr);
    const struct {
        const char* name;
        QString typed;
        bool confirmed;
        int minimum;
        int rowsLeft;
        // Defaults to false, so the accepted and cancelled cases leave it out.
        bool refused = false;
    } cases[] = {
        {"confirmed 1.9 keeps the whole number", QStringLiteral("1.9"), true, 1, 3},
        {"closed without 确认 keeps 1", QStringLiteral("5"), false, 1, 3},
        {"confirmed 3", QStringLiteral("3"), true, 3, 1},
        {"abc refused, the window stays open and keeps 3", QStringLiteral("abc"), true, 3, 1, true},
        {"an exponent refused", QStringLiteral("1e5"), true, 3, 1, true},
        {"a decimal comma refused", QStringLiteral("3,00"), true, 3, 1, true},
        {"twenty digits refused", QStringLiteral("99999999999999999999"), true, 3, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString caption;
        bool refused = false;
        whenModalOpens<MinCommissionDialog>([&](MinCommissionDialog* dialog) {
            caption = dialog->windowTitle();
            dialog->amountBox()->setText(c.typed);
            // reject() stands for closing the window without 确认.
            c.confirmed ? dialog->confirmButton()->click() : dialog->reject();
            // A dialog still open after 确认 means the input was refused; the handler records
            // whether the refusal text shows, then closes it so the trigger returns.
            if (dialog->isVisible()) {
                refused = dialog->refusalLabel()->isVisibleTo(dialog);
                dialog->reject();
            }
        });
        command->trigger();
        EXPECT_EQ(caption, u8q(u8"输入最低佣金金额，低于的宝贝将去除！"));
        EXPECT_EQ(window->collectTab()->minimumCommission(), c.minimum);
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(context->items.rowCount(), static_cast<std::size_t>(c.rowsLeft));
        // The count label catches up after the model changes, so the test waits for it instead of
        // reading it at once.
        EXPECT_TRUE(
            waitUntil([&] { return window->collectTab()->countLabel()->text() == QString::number(c.rowsLeft); }));
    }
}

TEST_F(MainWindowUse, CloseHidesTheWindowWhereATrayShowsTheIcon) {
    // The probe reports a tray, so close() hides the window and asks nothing; exitCalls stays 0.
    window->tray()->setAvailabilityProbe([] { return true; });
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(exitCalls, 0);
}

TEST_F(MainWindowUse, ExitConfirmationEndsOnlyOnOk) {
    const struct {
        const char* name;
        const char8_t* button;
        int exits;
    } cases[] = {{"cancel keeps running", u8"取 消", 0}, {"ok ends", u8"确 定", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, since the fixture's counter would otherwise carry the previous
        // case's exits.
        exitCalls = 0;
        QString caption;
        whenModalOpens<QMessageBox>([&](QMessageBox* box) {
            caption = box->windowTitle();
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == u8q(c.button)) {
                    button->click();
                }
            }
        });
        // Without a tray, closing asks instead of hiding the window out of reach.
        window->close();
        EXPECT_EQ(caption, u8q(u8"退出程序？"));
        EXPECT_EQ(exitCalls, c.exits);
        // The window stays shown after both answers; the fixture's exitCalls is the only place an
        // exit shows up here.
        EXPECT_TRUE(window->isVisible());
    }
}

// A job selects its finished rows one at a time, in about the order of the list: the view keeps them as a few
// whole-row ranges, not one range a row, so each later change costs the same on a long list as on a short one.
TEST_F(MainWindowUse, RowsSelectedOneByOneBecomeOneRangeOfTheView) {
    for (int row = 0; row < 60; ++row) {
        context->items.appendRow({"item " + std::to_string(row), "1.00", "x", std::to_string(1000 + row)});
    }
    QItemSelectionModel* selection = window->collectTab()->listView()->selectionModel();
    // two workers: the rows come in pairs, the second of a pair sometimes first
    for (int row = 0; row < 60; row += 2) {
        // Every other pair, starting at rows 0, 4, 8 and so on, selects its second row first. The
        // view must still merge everything into the one range 0-59.
        const bool swapped = row % 4 == 0;
        context->items.setSelected(static_cast<std::size_t>(swapped ? row + 1 : row), true);
        context->items.setSelected(static_cast<std::size_t>(swapped ? row : row + 1), true);
    }
    ASSERT_TRUE(waitUntil([&] { return selection->selectedRows().size() == 60; }));
    EXPECT_EQ(selection->selection().size(), 1);

    // Deselecting row 30 splits the range into 0-29 and 31-59, hence the two ranges.
    context->items.setSelected(30, false);
    ASSERT_TRUE(waitUntil([&] { return selection->selectedRows().size() == 59; }));
    EXPECT_EQ(selection->selection().size(), 2);
    EXPECT_FALSE(selection->isRowSelected(30, {}));

    // a whole new selection from the list comes as one range a run of rows
    context->items.clearSelection();
    // Three runs, 2-4, 10-11 and 40, give three ranges.
    for (std::size_t row : {2u, 3u, 4u, 10u, 11u, 40u}) {
        context->items.setSelected(row, true);
    }
    ASSERT_TRUE(waitUntil([&] { return selection->selectedRows().size() == 6; }));
    EXPECT_EQ(selection->selection().size(), 3);
}

// The count beside the list has room for its digits: a list that grows past 10, 100 or 1000 rows moves neither the
// list nor the buttons, so nothing is laid out and repainted again.
TEST_F(MainWindowUse, TheRowCountGainingDigitsMovesNothingElse) {
    QTableView* list = window->collectTab()->listView();
    // Lets the layout settle before the first geometries are taken as the baseline.
    QCoreApplication::processEvents();
    const QRect listBefore = list->geometry();
    const QRect buttonBefore = window->collectTab()->pauseButton()->geometry();
    int total = 0;
    // Running totals of 9, 100, 1000 and 10000 each give the count one more digit than before.
    for (const int added : {9, 91, 900, 9000}) {
        std::vector<itemlist::ItemRow> rows;
        for (int row = 0; row < added; ++row) {
            rows.push_back({"item", "1.00", "x", std::to_string(total + row)});
        }
        total += added;
        context->items.appendRows(std::move(rows));
        const QString shown = QString::number(total);
        ASSERT_TRUE(waitUntil([&] { return window->collectTab()->countLabel()->text() == shown; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(list->geometry(), listBefore) << total;
        EXPECT_EQ(window->collectTab()->pauseButton()->geometry(), buttonBefore) << total;
    }
}

} // namespace
} // namespace fenwright::ui::testing
