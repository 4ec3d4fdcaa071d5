/*
 * Shows one package for review: a filtered, sortable table of its records beside tabs with the
 * current record's pictures, computer and mobile descriptions and editable SKUs. openPackage reads
 * and checks the package on a worker thread, then adopt installs the resulting ReviewModel behind
 * the ReviewFilter and enables the controls, which stay disabled until then. Edits flow into the
 * model, whose recordChanged, modifiedChanged and modelReset signals refresh the status line, the
 * Save button and the side tabs. Saving writes the package and then trashes the pictures only
 * removed records used; closing with unsaved changes asks whether to save.
 */
#include "ui/review_window.h"

#include "package/package_reader.h"
#include "package/package_save.h"
#include "package/picture_list.h"
#include "text/edge_text.h"
#include "ui/local_page_view.h"
#include "ui/price_rule_dialog.h"
#include "ui/qt_text.h"
#include "ui/review_filter.h"
#include "ui/review_model.h"
#include "ui/thumbnail_loader.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace fenwright::ui {
namespace {

// Row height, a little above the 48-pixel thumbnails.
constexpr int kRowHeight = 52;
// Width of the mobile description list; its pictures are 30 pixels narrower.
constexpr int kPhoneWidth = 375;
constexpr int kSidePicture = 150;
// Item role holding the picture path a list item waits for, matched when a loader reports.
constexpr int kPathRole = Qt::UserRole + 1;

// What reading and checking a package gives, off the window's thread.
struct LoadedPackage {
    // Empty when reading failed; error then holds the reason.
    std::optional<package::PackageDocument> document;
    std::string error;
    package::CheckContext context;
    std::vector<std::vector<package::Problem>> problems;
    std::vector<package::ReviewSummary> summaries;
};

// Runs on a worker thread: returns only the error when the CSV cannot be read, otherwise builds
// the check context from the setup and the package files and checks and summarizes every row, so
// the model needs no such work on the window's thread.
std::shared_ptr<LoadedPackage> loadPackage(const package::PackageFiles& files, const ReviewSetup& setup) {
    auto loaded = std::make_shared<LoadedPackage>();
    package::PackageReadResult read = package::readPackageFile(files.csv);
    if (!read.document) {
        loaded->error = std::move(read.error);
        return loaded;
    }
    loaded->context.limits = setup.limits;
    loaded->context.brandWords = setup.brandWords;
    loaded->context.imageFolder = files.imageFolder();
    loaded->context.incomplete = package::readIncompleteMarks(files);
    loaded->problems.resize(read.document->rowCount());
    loaded->summaries.reserve(read.document->rowCount());
    for (std::size_t row = 0; row < read.document->rowCount(); ++row) {
        loaded->problems[row] = package::checkRow(*read.document, row, loaded->context);
        loaded->summaries.push_back(package::summarizeRow(*read.document, row));
    }
    // The document moves in last, after it has served every row's check.
    loaded->document = std::move(read.document);
    return loaded;
}

QMessageBox::StandardButton askToSave(QWidget* window) {
    return QMessageBox::question(window, u8q(u8"提示"), u8q(u8"数据包已修改，是否保存？"),
                                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
}

// Moves the file to the system trash; false when it cannot.
bool moveToTrash(const std::filesystem::path& file) {
    return QFile::moveToTrash(QString::fromStdString(file.string()));
}

// The pieces of a mobile description in order: pictures ("<img>") and texts ("<txt>").
struct MobilePiece {
    bool picture = false;
    std::string text;
};

// Splits at each "<" that starts "<img>" or "<txt>"; a piece's text runs to the next "<" or the
// end. Example: "<img>a.jpg<txt>hi" gives a picture "a.jpg" then a text "hi"; any other tag is
// skipped but still ends the text before it.
std::vector<MobilePiece> mobilePieces(std::string_view description) {
    std::vector<MobilePiece> pieces;
    for (std::size_t at = description.find('<'); at != std::string_view::npos; at = description.find('<', at + 1)) {
        for (const auto& [tag, picture] : {std::pair{std::string_view("<img>"), true}, {"<txt>", false}}) {
            if (description.substr(at, tag.size()) != tag) {
                continue;
            }
            const std::size_t start = at + tag.size();
            const std::size_t end = description.find('<', start);
            pieces.push_back(
                {picture, std::string(description.substr(start, end == std::string_view::npos ? std::string_view::npos
                                                                                              : end - start))});
        }
    }
    return pieces;
}

} // namespace

ReviewWindow::ReviewWindow(ReviewSetup setup, QWidget* parent)
    : QMainWindow(parent), m_setup(std::move(setup)), m_askUnsaved(askToSave), m_trash(moveToTrash) {
    // The window deletes itself on close, taking its children (model and loaders) with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u8q(u8"查看数据包"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* bar = new QHBoxLayout;
    m_save = new QPushButton(u8q(u8"保存"), central);
    m_save->setObjectName(QStringLiteral("reviewSave"));
    // Save stays disabled until the model reports a change.
    m_save->setEnabled(false);
    m_remove = new QPushButton(u8q(u8"删除选中宝贝"), central);
    m_price = new QPushButton(u8q(u8"调整选中宝贝价格…"), central);
    m_onlyProblems = new QCheckBox(u8q(u8"只看有问题的"), central);
    m_search = new QLineEdit(central);
    m_search->setPlaceholderText(u8q(u8"按标题或ID筛选"));
    m_search->setClearButtonEnabled(true);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_save, m_remove, m_price, m_onlyProblems}) {
        bar->addWidget(widget);
    }
    bar->addWidget(m_search, 1);
    layout->addLayout(bar);

    auto* splitter = new QSplitter(Qt::Horizontal, central);
    m_table = new QTableView(splitter);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // the package's own order until a column is clicked
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);
    m_table->setWordWrap(false);
    m_table->setIconSize(QSize(48, 48));
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Typing on a selected cell also starts editing; only title, price and stock cells accept it.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    m_filter = new ReviewFilter(this);
    m_table->setModel(m_filter);
    splitter->addWidget(m_table);
    splitter->addWidget(buildSide());
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({700, 440});
    layout->addWidget(splitter, 1);
    m_status = new QLabel(u8q(u8"正在读取数据包……"), central);
    layout->addWidget(m_status);
    setCentralWidget(central);
    resize(1180, 720);

    // The result of save is dropped here; a failure shows in the status line and a warning.
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_remove, &QPushButton::clicked, this, &ReviewWindow::removeSelected);
    connect(m_price, &QPushButton::clicked, this, &ReviewWindow::adjustSelectedPrices);
    connect(m_onlyProblems, &QCheckBox::toggled, m_filter, &ReviewFilter::setOnlyProblems);
    connect(m_search, &QLineEdit::textChanged, m_filter, &ReviewFilter::setText);
    // Moving the current row refreshes the side tabs with that record, mapped to its source row.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showRecord(currentRow()); });
    for (QWidget* widget : std::initializer_list<QWidget*>{m_remove, m_price, m_onlyProblems, m_search}) {
        widget->setEnabled(false);
    }
}

ReviewWindow::~ReviewWindow() = default;

// Builds the four side tabs and two thumbnail loaders, one per picture size; each loader's result
// sets the icon of every item in its list whose stored path matches, ignoring null images.
QWidget* ReviewWindow::buildSide() {
    m_side = new QTabWidget(this);
    m_pictures = new QListWidget(m_side);
    m_pictures->setViewMode(QListView::IconMode);
    m_pictures->setIconSize(QSize(kSidePicture, kSidePicture));
    m_pictures->setResizeMode(QListView::Adjust);
    m_pictures->setMovement(QListView::Static);
    m_side->addTab(m_pictures, u8q(u8"图片"));
    m_description = new LocalPageView(m_side);
    m_side->addTab(m_description, u8q(u8"电脑描述"));
    auto* phone = new QWidget(m_side);
    auto* phoneRow = new QHBoxLayout(phone);
    m_mobile = new QListWidget(phone);
    // a phone's width, the way a buyer sees the mobile description
    m_mobile->setFixedWidth(kPhoneWidth);
    m_mobile->setIconSize(QSize(kPhoneWidth - 30, kPhoneWidth - 30));
    m_mobile->setWordWrap(true);
    phoneRow->addStretch(1);
    phoneRow->addWidget(m_mobile);
    phoneRow->addStretch(1);
    m_side->addTab(phone, u8q(u8"手机描述"));
    m_skuTable = new QTableWidget(0, 3, m_side);
    m_skuTable->setHorizontalHeaderLabels({u8q(u8"销售属性"), u8q(u8"价格"), u8q(u8"库存")});
    m_skuTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_side->addTab(m_skuTable, u8q(u8"SKU"));
    // A change to a SKU's price or stock goes to skuEdited; the property column is read-only.
    connect(m_skuTable, &QTableWidget::cellChanged, this, [this](int row, int) { skuEdited(row); });

    m_sideThumbnails = new ThumbnailLoader(kSidePicture, this);
    m_phoneThumbnails = new ThumbnailLoader(kPhoneWidth - 30, this);
    const auto setIcons = [](QListWidget* list) {
        return [list](const QString& path, const QImage& image) {
            for (int i = 0; i < list->count(); ++i) {
                if (list->item(i)->data(kPathRole).toString() == path && !image.isNull()) {
                    list->item(i)->setIcon(QIcon(QPixmap::fromImage(image)));
                }
            }
        };
    };
    connect(m_sideThumbnails, &ThumbnailLoader::loaded, this, setIcons(m_pictures));
    connect(m_phoneThumbnails, &ThumbnailLoader::loaded, this, setIcons(m_mobile));
    return m_side;
}

// The files and setup are copied into the background call; the watcher deletes itself after
// delivering, and a failure leaves the table empty, shows the reason and emits loadFailed.
void ReviewWindow::openPackage(const std::filesystem::path& csv) {
    m_files = package::PackageFiles{csv};
    setWindowTitle(u8q(u8"查看数据包 - ") + QString::fromStdString(csv.filename().string()));
    auto* watcher = new QFutureWatcher<std::shared_ptr<LoadedPackage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const std::shared_ptr<LoadedPackage> result = watcher->result();
        watcher->deleteLater();
        if (!result->document) {
            m_status->setText(toQString(result->error));
            emit loadFailed(toQString(result->error));
            return;
        }
        adopt(std::make_unique<ReviewModel>(std::move(*result->document), std::move(result->context),
                                            std::move(result->problems), std::move(result->summaries)));
        emit loaded();
    });
    watcher->setFuture(QtConcurrent::run(loadPackage, m_files, m_setup));
}

void ReviewWindow::adopt(std::unique_ptr<ReviewModel> model) {
    // A model from an earlier load is deleted before the new one takes over, with the window as
    // its parent.
    delete m_model;
    m_model = model.release();
    m_model->setParent(this);
    m_filter->setSourceModel(m_model);
    m_table->horizontalHeader()->setSectionResizeMode(ReviewModel::Title, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(ReviewModel::Problems, QHeaderView::Stretch);
    // the row numbers' column as wide as the last number: a header that widened as larger numbers scroll into
    // view would lay the window out again on the way down a large package
    m_table->verticalHeader()->setFixedWidth(
        m_table->verticalHeader()->fontMetrics().horizontalAdvance(QString::number(m_model->rowCount())) + 12);
    m_table->setColumnWidth(ReviewModel::Picture, 56);
    // fixed widths: sizing to the contents would measure rows at every change of a large package
    for (const auto& [column, width] : {std::pair{ReviewModel::TitleBytes, 56},
                                        {ReviewModel::Price, 72},
                                        {ReviewModel::Stock, 56},
                                        {ReviewModel::Skus, 44},
                                        {ReviewModel::Pictures, 44}}) {
        m_table->setColumnWidth(column, width);
    }
    // The Save button follows the modified flag directly.
    connect(m_model, &ReviewModel::modifiedChanged, m_save, &QPushButton::setEnabled);
    connect(m_model, &ReviewModel::modifiedChanged, this, &ReviewWindow::updateStatus);
    // A changed record updates the counts and, when it is the one shown, redraws the side tabs.
    connect(m_model, &ReviewModel::recordChanged, this, [this](int row) {
        updateStatus();
        if (row == m_shownRow) {
            showRecord(row);
        }
    });
    // After removals the current row may point at another record, so the side tabs are redrawn.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        updateStatus();
        showRecord(currentRow());
    });
    for (QWidget* widget : std::initializer_list<QWidget*>{m_remove, m_price, m_onlyProblems, m_search}) {
        widget->setEnabled(true);
    }
    updateStatus();
}

// Example: "共120条记录，3条有问题（已修改，未保存）" followed by the CSV path.
void ReviewWindow::updateStatus() {
    if (m_model == nullptr) {
        return;
    }
    QString text = u8q(u8"共") + QString::number(m_model->rowCount()) + u8q(u8"条记录，") +
                   QString::number(m_model->troubledCount()) + u8q(u8"条有问题");
    if (m_model->isModified()) {
        text += u8q(u8"（已修改，未保存）");
    }
    m_status->setText(text + QStringLiteral("    ") + QString::fromStdString(m_files.csv.string()));
}

int ReviewWindow::currentRow() const {
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    // Returns a source row, mapped through the proxy since sorting and filtering reorder the view;
    // -1 when nothing is current.
    return current.isValid() ? m_filter->mapToSource(current).row() : -1;
}

std::vector<int> ReviewWindow::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) {
        rows.push_back(m_filter->mapToSource(index).row());
    }
    return rows;
}

void ReviewWindow::showRecord(int row) {
    // A row out of range, or no model, clears every tab.
    m_shownRow = m_model != nullptr && row >= 0 && row < m_model->rowCount() ? row : -1;
    showPictures(m_shownRow);
    showDescription(m_shownRow);
    showMobile(m_shownRow);
    showSkus(m_shownRow);
}

void ReviewWindow::showPictures(int row) {
    m_pictures->clear();
    if (row < 0) {
        return;
    }
    const std::string& picture = m_model->document().field(static_cast<std::size_t>(row), "picture");
    for (const package::PictureEntry& entry : package::parsePictureList(picture)) {
        // Each picture is looked up as its name plus ".tbi" in the package's image folder.
        const QString path =
            QString::fromStdString((m_files.imageFolder() / text::filePath(entry.name + ".tbi")).string());
        // Main pictures are named by their position in the list, e.g. the first item reads 主图1;
        // other entries show their property value.
        auto* item = new QListWidgetItem(entry.isMain() ? u8q(u8"主图") + QString::number(m_pictures->count() + 1)
                                                        : toQString(entry.propertyValue),
                                         m_pictures);
        item->setData(kPathRole, path);
        item->setToolTip(toQString(entry.name) + QStringLiteral(".tbi"));
        m_sideThumbnails->request(path);
    }
}

void ReviewWindow::showDescription(int row) {
    // Without a row an empty page is shown; the image folder goes with the HTML for its local
    // pictures.
    const std::string html =
        row < 0 ? std::string() : m_model->document().field(static_cast<std::size_t>(row), "description");
    static_cast<LocalPageView*>(m_description)
        ->showHtml(toQString(html), QString::fromStdString(m_files.imageFolder().string()));
}

void ReviewWindow::showMobile(int row) {
    m_mobile->clear();
    if (row < 0) {
        return;
    }
    const std::string& mobile = m_model->document().field(static_cast<std::size_t>(row), "wireless_desc");
    for (const MobilePiece& piece : mobilePieces(mobile)) {
        if (!piece.picture) {
            new QListWidgetItem(toQString(piece.text), m_mobile);
            continue;
        }
        // A picture containing "://" counts as remote and is only named, never fetched; local ones
        // load through the phone-sized loader.
        const bool remote = piece.text.find("://") != std::string::npos;
        auto* item =
            new QListWidgetItem(remote ? u8q(u8"网络图片（不加载）：") + toQString(piece.text) : QString(), m_mobile);
        if (!remote) {
            const QString path = QString::fromStdString(text::filePath(piece.text).string());
            item->setData(kPathRole, path);
            item->setToolTip(path);
            m_phoneThumbnails->request(path);
        }
    }
}

void ReviewWindow::showSkus(int row) {
    // While the flag is set, skuEdited ignores the table's cellChanged signals, so refilling is
    // not taken for user edits.
    m_fillingSkus = true;
    const std::vector<package::SkuEntry> skus = row < 0 ? std::vector<package::SkuEntry>() : m_model->skus(row);
    m_skuTable->setRowCount(static_cast<int>(skus.size()));
    for (std::size_t i = 0; i < skus.size(); ++i) {
        QStringList pairs;
        for (const std::string& pair : skus[i].pairs) {
            pairs << toQString(pair);
        }
        auto* properties = new QTableWidgetItem(pairs.join(QLatin1Char(';')));
        properties->setFlags(properties->flags() & ~Qt::ItemIsEditable);
        const int at = static_cast<int>(i);
        m_skuTable->setItem(at, 0, properties);
        m_skuTable->setItem(at, 1, new QTableWidgetItem(toQString(skus[i].price)));
        m_skuTable->setItem(at, 2, new QTableWidgetItem(toQString(skus[i].quantity)));
    }
    m_fillingSkus = false;
}

void ReviewWindow::skuEdited(int sku) {
    // Ignored while refilling, with no record shown, or when the row lacks its price or stock
    // item.
    if (m_fillingSkus || m_shownRow < 0 || m_skuTable->item(sku, 1) == nullptr || m_skuTable->item(sku, 2) == nullptr) {
        return;
    }
    // Price and stock are both sent, trimmed and in GBK; setSku ignores an unchanged pair.
    m_model->setSku(m_shownRow, sku, toGbk(m_skuTable->item(sku, 1)->text().trimmed()),
                    toGbk(m_skuTable->item(sku, 2)->text().trimmed()));
}

void ReviewWindow::adjustSelectedPrices() {
    const std::vector<int> rows = selectedRows();
    if (m_model == nullptr || rows.empty()) {
        return;
    }
    // The dialog is told how many records it will change; nothing changes unless it is accepted.
    PriceRuleDialog dialog(static_cast<int>(rows.size()), this);
    if (dialog.exec() == QDialog::Accepted) {
        m_model->adjustPrices(rows, dialog.rule());
    }
}

void ReviewWindow::removeSelected() {
    if (m_model != nullptr) {
        m_model->removeRecords(selectedRows());
    }
}

bool ReviewWindow::save() {
    // Nothing to save counts as success, so closing can go ahead.
    if (m_model == nullptr || !m_model->isModified()) {
        return true;
    }
    const package::PackageSaveResult result = package::savePackage(m_model->document(), m_files);
    // A failed save leaves the model modified and the files to trash untouched.
    if (!result.saved) {
        m_status->setText(toQString(result.error));
        QMessageBox::warning(this, u8q(u8"提示"), toQString(result.error));
        return false;
    }
    // the pictures only removed records named go now; one that cannot be moved stays in the package's folder
    std::set<std::filesystem::path> folders;
    for (const std::filesystem::path& file : m_model->takeFilesToTrash()) {
        // Only folders that actually lost a file are considered for removal.
        if (m_trash(file)) {
            folders.insert(file.parent_path());
        }
    }
    for (const std::filesystem::path& folder : folders) {
        std::error_code error;
        // Subfolders emptied by the trashing are removed, never the image folder itself; any error
        // leaves the folder in place.
        if (folder != m_files.imageFolder() && std::filesystem::is_empty(folder, error) && !error) {
            std::filesystem::remove(folder, error);
        }
    }
    // Only after writing and trashing does the model count as unchanged, which disables Save.
    m_model->markSaved();
    emit saved();
    return true;
}

void ReviewWindow::closeEvent(QCloseEvent* event) {
    if (m_model == nullptr || !m_model->isModified()) {
        event->accept();
        return;
    }
    // Save closes only if saving succeeds; Discard closes; Cancel or any other answer keeps the
    // window open.
    switch (m_askUnsaved(this)) {
    case QMessageBox::Save:
        if (save()) {
            event->accept();
        } else {
            event->ignore();
        }
        return;
    case QMessageBox::Discard:
        event->accept();
        return;
    default:
        event->ignore();
        return;
    }
}

} // namespace fenwright::ui
