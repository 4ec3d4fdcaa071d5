/*
 * Builds the collect tab and connects it to the shared AppContext: address rows, the item table
 * with its column of command buttons, the progress strip and the log box. The table shows the core
 * item list through ItemListModel. Selection is kept in two places, the view's selection model and
 * the core list. The push methods copy view changes into the core, the pull methods copy core
 * changes into the view, and m_syncingSelection stops the echo that each copy would otherwise set
 * off. List commands act on the core list. Buttons are found again by caption, which doubles as
 * their object name. showJobRunning switches the controls between job and idle states.
 */
#include "ui/collect_tab.h"

#include "itemlist/desktop_open.h"
#include "itemlist/list_commands.h"
#include "itemlist/list_sheet.h"
#include "ui/address_edit.h"
#include "ui/desktop_opening.h"
#include "ui/item_list_model.h"
#include "ui/list_clear.h"
#include "ui/log_box.h"
#include "ui/min_commission_dialog.h"
#include "ui/progress_strip.h"
#include "ui/qt_text.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace fenwright::ui {

namespace {
// a list row is selected whole: name, price, address and id
constexpr int kLastColumn = itemlist::kColumnId;
// Placed in the path box at construction, so until a path is chosen the box holds this hint rather
// than a path.
const char8_t* const kPathHint = u8"点‘更改’可设置数据包保存位置及文件名，如不设置，将保存在默认位置！";
} // namespace

CollectTab::CollectTab(AppContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(5);
    layout->addWidget(buildAddressRows());
    layout->addWidget(buildListArea(), 1);
    m_progress = new ProgressStrip(this);
    layout->addWidget(m_progress);
    auto* logGroup = new QGroupBox(u8q(u8"操作记录"), this);
    auto* logLayout = new QVBoxLayout(logGroup);
    logLayout->setContentsMargins(4, 4, 4, 4);
    // The log box shows the context's shared log, and its fixed height keeps the list as the part
    // that grows.
    m_log = new LogBox(m_context.log, logGroup);
    m_log->setFixedHeight(96);
    logLayout->addWidget(m_log);
    layout->addWidget(logGroup);
    buildListMenu();
    // Needs m_addressLabel and m_address, so it must run after buildAddressRows.
    showAddressBox();
}

QWidget* CollectTab::buildAddressRows() {
    auto* rows = new QWidget(this);
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    m_addressLabel = new QLabel(rows);
    // The edit works on the core address box, which showAddressBox reads back after a mode switch.
    m_address = new AddressEdit(m_context.addressBox, rows);
    m_add = new QPushButton(u8q(u8"添加到列表"), rows);
    grid->addWidget(m_addressLabel, 0, 0);
    grid->addWidget(m_address, 0, 1);
    grid->addWidget(m_add, 0, 2);
    // Starts with the hint text. "更改" only emits pathChosen and does not write into this box
    // itself.
    m_path = new QLineEdit(u8q(kPathHint), rows);
    m_changePath = new QPushButton(u8q(u8"更改"), rows);
    grid->addWidget(new QLabel(u8q(u8"保存路径："), rows), 1, 0);
    grid->addWidget(m_path, 1, 1);
    grid->addWidget(m_changePath, 1, 2);
    connect(m_add, &QPushButton::clicked, this, &CollectTab::addRequested);
    connect(m_address, &AddressEdit::doubleClicked, this, &CollectTab::multiAddressRequested);
    connect(m_changePath, &QPushButton::clicked, this, &CollectTab::changePath);
    return rows;
}

QWidget* CollectTab::buildListArea() {
    auto* area = new QWidget(this);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    // The model wraps m_context.items, so rows and selection come from the core list rather than
    // from the view.
    m_model = new ItemListModel(m_context.items, this);
    m_view = new QTableView(area);
    m_view->setModel(m_model);
    // Whole rows, extended (Ctrl/Shift) multi-selection and no in-place editing: the list changes
    // only through its commands.
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(20);
    // Pixel widths of the first four columns, in model order.
    const int widths[] = {500, 100, 50, 100};
    for (int column = 0; column < 4; ++column) {
        m_view->setColumnWidth(column, widths[column]);
    }
    row->addWidget(m_view, 1);

    auto* buttons = new QVBoxLayout;
    auto* countRow = new QHBoxLayout;
    // Starts at "0" and is refreshed by showCount whenever the model's rows change.
    m_count = new QLabel(QStringLiteral("0"), area);
    // room for six digits: a count that gains one would widen the buttons' column and narrow the list, laying out
    // and repainting the window, as when a crawl passes 100 rows or a 1000-item list comes in before a job
    m_count->setMinimumWidth(m_count->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
    countRow->addWidget(new QLabel(u8q(u8"宝贝数："), area));
    countRow->addWidget(m_count);
    countRow->addStretch(1);
    buttons->addLayout(countRow);
    // seven buttons beside a list the tab's height leaves short: the usual spacing would push 停止 out at the bottom
    buttons->setSpacing(3);
    // Each caption is also set as the object name that button() searches for. A caption changed
    // here must therefore also change in every button(...) lookup, or that lookup returns null.
    for (const char8_t* caption :
         {u8"删除", u8"清空", u8"导入列表", u8"导出列表", u8"生成数据包", u8"暂停", u8"停止"}) {
        auto* button = new QPushButton(u8q(caption), area);
        button->setObjectName(u8q(caption));
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    row->addLayout(buttons);
    m_generate = button(u8q(u8"生成数据包"));
    m_pause = button(u8q(u8"暂停"));
    m_stop = button(u8q(u8"停止"));
    // Pause and stop start disabled; showJobRunning(true) enables them.
    m_pause->setEnabled(false);
    m_stop->setEnabled(false);
    // Hidden, but parented to the area, so it exists for the job to click.
    m_completion = new QPushButton(area);
    m_completion->setVisible(false);

    connect(button(u8q(u8"删除")), &QPushButton::clicked, this, &CollectTab::deleteSelected);
    connect(button(u8q(u8"清空")), &QPushButton::clicked, this, [this] { clearListAsked(m_context, this); });
    connect(button(u8q(u8"导入列表")), &QPushButton::clicked, this, &CollectTab::importList);
    connect(button(u8q(u8"导出列表")), &QPushButton::clicked, this, &CollectTab::exportList);
    // Rows inserted, rows removed and model reset are all the ways the count can change, so all
    // three refresh it.
    auto showCount = [this] { m_count->setText(QString::number(m_model->rowCount())); };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, showCount);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, showCount);
    connect(m_model, &QAbstractItemModel::modelReset, this, showCount);
    // View to core goes change by change. The two model signals bring core changes back: a
    // whole-list resync, or a single row.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CollectTab::pushSelectionChange);
    connect(m_model, &ItemListModel::coreSelectionChanged, this, &CollectTab::pullSelectionFromCore);
    connect(m_model, &ItemListModel::coreRowSelectionChanged, this, &CollectTab::pullRowSelectionFromCore);
    // The menu request gives a point in viewport coordinates, which are mapped to the screen
    // before the popup.
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_listMenu->popup(m_view->viewport()->mapToGlobal(at)); });
    return area;
}

// findChild searches all descendants by object name and returns nullptr when no button has that
// caption.
QPushButton* CollectTab::button(const QString& caption) const {
    return findChild<QPushButton*>(caption);
}

void CollectTab::buildListMenu() {
    m_listMenu = new QMenu(u8q(u8"列表菜单"), this);
    m_listMenu->addAction(u8q(u8"导出宝贝列表"));
    m_listMenu->addAction(u8q(u8"用IE打开宝贝链接"), this, &CollectTab::openInBrowser);
    m_listMenu->addAction(u8q(u8"用EXCEL打开宝贝列表"), this, &CollectTab::openSpreadsheet);
    m_listMenu->addSeparator();
    // Both copy actions read the core's current row; with no current row they put an empty string
    // on the clipboard.
    m_listMenu->addAction(u8q(u8"复制宝贝地址"), this,
                          [this] { QApplication::clipboard()->setText(currentCell(itemlist::kColumnAddress)); });
    m_listMenu->addAction(u8q(u8"复制宝贝名称"), this,
                          [this] { QApplication::clipboard()->setText(currentCell(itemlist::kColumnName)); });
    m_listMenu->addAction(u8q(u8"删除选中宝贝"), this, &CollectTab::deleteSelected);
    m_listMenu->addSeparator();
    // Removes duplicate rows from the core list and reports through the shared log.
    m_listMenu->addAction(u8q(u8"去除复复宝贝"), this,
                          [this] { itemlist::removeDuplicateRows(m_context.items, m_context.log); });
    m_listMenu->addAction(u8q(u8"去除佣金低于X元的宝贝"), this, &CollectTab::removeLowCommission);
}

void CollectTab::showAddressBox() {
    m_addressLabel->setText(toQString(m_context.addressBox.label()));
    m_address->showBoxText();
}

// Rewrites the whole core selection from the view: it clears everything, then sets each selected
// row. An empty view selection therefore leaves nothing selected in the core.
void CollectTab::pushSelectionToCore() {
    if (m_syncingSelection) {
        return;
    }
    m_syncingSelection = true;
    m_context.items.clearSelection();
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows()) {
        m_context.items.setSelected(static_cast<std::size_t>(index.row()), true);
    }
    m_syncingSelection = false;
}

// Deselected ranges are applied before selected ones. Each range sets every row from top to
// bottom, for example a range of rows 3 to 5 sets rows 3, 4 and 5.
void CollectTab::pushSelectionChange(const QItemSelection& selected, const QItemSelection& deselected) {
    if (m_syncingSelection) {
        return;
    }
    // only the rows that changed travel to the core, so a click costs the same on a long list as on a short one
    m_syncingSelection = true;
    for (const auto& [change, state] : {std::pair{&deselected, false}, std::pair{&selected, true}}) {
        for (const QItemSelectionRange& range : *change) {
            for (int row = range.top(); row <= range.bottom(); ++row) {
                m_context.items.setSelected(static_cast<std::size_t>(row), state);
            }
        }
    }
    m_syncingSelection = false;
}

// Rows outside the model are ignored, for example a signal about a row that has since been
// removed.
void CollectTab::pullRowSelectionFromCore(int row) {
    if (m_syncingSelection || row < 0 || row >= m_model->rowCount()) {
        return;
    }
    // the core's state now, not the one in the signal: a later change may already have overtaken it
    const bool selected = m_context.items.isSelected(static_cast<std::size_t>(row));
    // No change when the view already shows the core's state, which also stops a repeated signal
    // from reselecting.
    if (m_view->selectionModel()->isRowSelected(row, {}) == selected) {
        return;
    }
    // a selected row joins the whole-row ranges beside it: a job selects its finished rows one by one, and a
    // selection of a thousand single-row ranges makes every later change and paint walk all of them
    int top = row;
    int bottom = row;
    // Only whole-row ranges from column 0 to kLastColumn can be joined. For example, with rows 0
    // to 4 selected as one range and row 5 now selected, top becomes 0 and rows 0 to 5 are
    // selected as one range. A deselect touches only its own row.
    if (selected) {
        for (const QItemSelectionRange& range : m_view->selectionModel()->selection()) {
            if (range.left() != 0 || range.right() != kLastColumn) {
                continue;
            }
            if (range.bottom() == row - 1) {
                top = range.top();
            } else if (range.top() == row + 1) {
                bottom = range.bottom();
            }
        }
    }
    // The guard keeps pushSelectionChange from sending this select back to the core.
    m_syncingSelection = true;
    const QItemSelection rows(m_model->index(top, 0), m_model->index(bottom, kLastColumn));
    m_view->selectionModel()->select(rows, selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    m_syncingSelection = false;
}

// Replaces the view's whole selection with the core's. An empty core selection clears the view.
void CollectTab::pullSelectionFromCore() {
    if (m_syncingSelection) {
        return;
    }
    m_syncingSelection = true;
    // one range per run of selected rows, not one per row
    QItemSelection selection;
    const std::vector<std::size_t> rows = m_context.items.selectedRows();
    const int rowCount = m_model->rowCount();
    // Groups consecutive row numbers into runs: for example, rows {2, 3, 4, 7} give ranges 2 to 4
    // and 7 to 7. Rows that are not in ascending order only produce more ranges, not wrong ones.
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t last = i;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1) {
            ++last;
        }
        const int top = static_cast<int>(rows[i]);
        // Clamped to the model's last row. A run lying wholly past the end gives top > bottom and
        // is skipped: with 5 rows, the run 6 to 8 selects nothing.
        const int bottom = std::min(static_cast<int>(rows[last]), rowCount - 1);
        if (top <= bottom) {
            selection.select(m_model->index(top, 0), m_model->index(bottom, kLastColumn));
        }
        i = last + 1;
    }
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncingSelection = false;
}

// Reads from the core's current row rather than the view's; with no current row the result is an
// empty string.
QString CollectTab::currentCell(int column) const {
    const auto row = m_context.items.currentRow();
    return row ? toQString(m_context.items.cell(*row, column)) : QString();
}

// Pushes the view's selection first, so the core deletes exactly the rows the user sees selected.
void CollectTab::deleteSelected() {
    pushSelectionToCore();
    m_context.items.deleteSelectedRows();
}

void CollectTab::importList() {
    const QString path = QFileDialog::getOpenFileName(this, u8q(u8"导入列表"), {}, u8q(u8"宝贝列表文件(*.txt)"));
    if (!path.isEmpty()) {
        importListFrom(path);
    }
}

// Returns true without asking when the list is empty, since nothing would be replaced.
bool CollectTab::replaceListAsked() {
    const std::size_t rows = m_context.items.rowCount();
    if (rows == 0) {
        return true;
    }
    // the import replaces the whole list, as "清空" empties it: neither happens without a 是
    QMessageBox question(QMessageBox::Question, u8q(u8"提示"),
                         u8q(u8"导入的列表将替换列表中现有的 ") + QString::number(rows) +
                             u8q(u8" 个宝贝，确定导入吗？"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.button(QMessageBox::Yes)->setText(u8q(u8"是"));
    question.button(QMessageBox::No)->setText(u8q(u8"否"));
    // No is the default, so Enter or a careless click does not replace the list.
    question.setDefaultButton(QMessageBox::No);
    return question.exec() == QMessageBox::Yes;
}

void CollectTab::importListFrom(const QString& path) {
    if (!replaceListAsked()) {
        return;
    }
    // The import reports its problems through the callback, which shows them as message boxes.
    itemlist::importListFile(m_context.items, toFilePath(path),
                             [this](std::string_view text, std::string_view caption) {
                                 m_context.showMessage(toQString(text), toQString(caption));
                             });
}

// With an empty list no dialog opens and nothing is written.
void CollectTab::exportList() {
    if (m_context.items.rowCount() == 0) {
        return;
    }
    QFileDialog dialog(this, u8q(u8"导出列表"), {}, u8q(u8"宝贝列表文件(*.txt)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The default suffix is added when the chosen name has none, so "items" is saved as
    // "items.txt".
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    itemlist::exportListFile(m_context.items, toFilePath(dialog.selectedFiles().front()),
                             [this](std::string_view text, std::string_view caption) {
                                 m_context.showMessage(toQString(text), toQString(caption));
                             });
}

void CollectTab::openInBrowser() {
    const QString address = currentCell(itemlist::kColumnAddress);
    // only web addresses go to the opener: the address may come from an imported list file
    if (itemlist::isWebAddress(address.toStdString())) {
        openOrExplain(m_context, address.toStdString(), u8q(u8"宝贝链接"));
    }
}

// The callback is only called once the sheet is written. It hands the sheet's path to
// openOrExplain and returns true.
void CollectTab::openSpreadsheet() {
    const bool written =
        itemlist::openListSheet(m_context.items, m_context.dataFolder, [this](const std::filesystem::path& sheet) {
            openOrExplain(m_context, sheet, u8q(u8"宝贝列表表格"));
            return true;
        });
    if (!written) {
        // the opener is only asked once the sheet is written
        m_context.showMessage(u8q(u8"无法写入宝贝列表表格：\n") +
                                  QString::fromStdU16String(itemlist::listSheetPath(m_context.dataFolder).u16string()),
                              u8q(u8"提示"));
    }
}

// The minimum from the dialog is kept in m_minimumCommission and offered again as the starting
// value next time.
void CollectTab::removeLowCommission() {
    MinCommissionDialog dialog(m_minimumCommission, this);
    dialog.exec();
    m_minimumCommission = dialog.minimum();
    itemlist::removeLowCommissionRows(m_context.items, m_minimumCommission, m_context.log);
}

// Only emits the chosen path; the collection job decides what becomes of it.
void CollectTab::changePath() {
    QFileDialog dialog(this, u8q(u8"更改"), {}, u8q(u8"逗号分隔符文件(*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    emit pathChosen(dialog.selectedFiles().front());
}

void CollectTab::showJobRunning(bool running) {
    m_generate->setEnabled(!running);
    m_pause->setEnabled(running);
    m_stop->setEnabled(running);
    // The controls listed here would change the list or the save path while a job is running, so
    // they work only when idle; the view is disabled for the same reason.
    for (QPushButton* idleOnly :
         {m_add, m_changePath, button(u8q(u8"导入列表")), button(u8q(u8"删除")), button(u8q(u8"清空"))}) {
        idleOnly->setEnabled(!running);
    }
    m_view->setEnabled(!running);
    if (!running) {
        m_pause->setText(u8q(u8"暂停"));
    }
}

} // namespace fenwright::ui
