/*
 * Holds a package's records as a table model: the document, one problem list and one summary per
 * row, all indexed by the same row number. Every edit keeps the three in step by re-checking and
 * re-summarizing the edited row. Edits go through setField, setSku or adjustPrices, which write
 * the document, refresh the row, raise the modified flag and emit recordChanged; removeRecords
 * resets the whole model instead. Main-picture thumbnails load asynchronously: data() asks for
 * one, a cache and a path-to-rows waiting list hold the result, and the loader's signal repaints
 * the waiting rows' picture cells.
 */
#include "ui/review_model.h"

#include "package/package_save.h"
#include "package/price_rule.h"
#include "text/edge_text.h"
#include "ui/qt_text.h"
#include "ui/thumbnail_loader.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

namespace fenwright::ui {
namespace {

// Thumbnail side given to the loader; the window sets the table's icon size to the same 48.
constexpr int kThumbnailEdge = 48;
// Background of a row with any problem.
const QColor kTroubledRow(255, 236, 236);
// Text colour of a byte count above the title limit.
const QColor kOverLimit(190, 0, 0);

// Header captions in the order of the Column enum; headerData indexes this array by section, so a
// new column needs a caption here too.
const char8_t* const kCaptions[] = {u8"主图", u8"标题", u8"字节", u8"价格", u8"库存", u8"SKU", u8"图片", u8"问题"};

// Joins the problems' reasons with the separator: newlines for the tooltip, a full-width semicolon
// for the cell; empty when there are none.
QString problemText(const std::vector<package::Problem>& problems, const QString& separator) {
    QStringList reasons;
    for (const package::Problem& problem : problems) {
        reasons << toQString(problem.reason);
    }
    return reasons.join(separator);
}

} // namespace

ReviewModel::ReviewModel(package::PackageDocument document, package::CheckContext context,
                         std::vector<std::vector<package::Problem>> problems,
                         std::vector<package::ReviewSummary> summaries, QObject* parent)
    : QAbstractTableModel(parent), m_document(std::move(document)), m_context(std::move(context)),
      m_problems(std::move(problems)), m_summaries(std::move(summaries)),
      m_thumbnails(new ThumbnailLoader(kThumbnailEdge, this)) {
    // Problems may come shorter than the document, so padding with empty lists keeps every row
    // indexable; rows without a summary are summarized here, so both vectors match rowCount from
    // now on.
    m_problems.resize(m_document.rowCount());
    for (std::size_t row = m_summaries.size(); row < m_document.rowCount(); ++row) {
        m_summaries.push_back(package::summarizeRow(m_document, row));
    }
    // A finished thumbnail is cached even when null, so that path is not requested again; each row
    // waiting for it gets its picture cell repainted, except rows past the current end.
    connect(m_thumbnails, &ThumbnailLoader::loaded, this, [this](const QString& path, const QImage& image) {
        m_thumbnailCache.insert(path, QPixmap::fromImage(image));
        for (const int row : m_waiting.take(path)) {
            if (row < rowCount()) {
                emit dataChanged(index(row, Picture), index(row, Picture), {Qt::DecorationRole});
            }
        }
    });
}

ReviewModel::~ReviewModel() = default;

int ReviewModel::rowCount(const QModelIndex& parent) const {
    // Flat table: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(m_document.rowCount());
}

int ReviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display captions come from kCaptions; row numbers and other roles go to the
    // base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return u8q(kCaptions[section]);
}

Qt::ItemFlags ReviewModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only title, price and stock accept edits; setData relies on this to choose the document key.
    const bool editable = index.column() == Title || index.column() == Price || index.column() == Stock;
    return editable ? flags | Qt::ItemIsEditable : flags;
}

QVariant ReviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    const package::ReviewSummary& summary = m_summaries[row];
    const std::vector<package::Problem>& problems = m_problems[row];
    // Row-wide and single-column roles are answered before the column switch below.
    if (role == TroubledRole) {
        return !problems.empty();
    }
    if (role == Qt::BackgroundRole) {
        return problems.empty() ? QVariant() : QVariant(QBrush(kTroubledRow));
    }
    if (role == Qt::DecorationRole && index.column() == Picture) {
        return thumbnail(index.row());
    }
    // Example: with a title limit of 60 bytes, a 64-byte title shows "64/60" in red.
    if (role == Qt::ForegroundRole && index.column() == TitleBytes &&
        summary.title.size() > m_context.limits.titleBytes) {
        return QBrush(kOverLimit);
    }
    if (role == Qt::ToolTipRole && index.column() == Problems) {
        return problemText(problems, QStringLiteral("\n"));
    }
    if (role == Qt::ToolTipRole && index.column() == Title) {
        return toQString(summary.itemId);
    }
    // From here only display, edit and sort values remain; SortRole gives numbers where the
    // display gives text, so the proxy sorts numerically.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != SortRole) {
        return {};
    }
    switch (index.column()) {
    case Picture:
        // The picture column shows only its thumbnail but sorts by the main picture's name.
        return role == SortRole ? QVariant(toQString(summary.mainPicture)) : QVariant();
    case Title:
        return toQString(summary.title);
    case TitleBytes:
        if (role == SortRole) {
            return static_cast<qulonglong>(summary.title.size());
        }
        return QString::number(summary.title.size()) + QLatin1Char('/') + QString::number(m_context.limits.titleBytes);
    case Price:
        // Price sorts as a double and stock as an integer; text that does not parse sorts as 0.
        return role == SortRole ? QVariant(toQString(summary.price).toDouble()) : QVariant(toQString(summary.price));
    case Stock:
        return role == SortRole ? QVariant(toQString(summary.stock).toLongLong()) : QVariant(toQString(summary.stock));
    case Skus:
        return static_cast<qulonglong>(summary.skuCount);
    case Pictures:
        return static_cast<qulonglong>(summary.pictureCount);
    case Problems:
        if (role == SortRole) {
            return static_cast<qulonglong>(problems.size());
        }
        return problemText(problems, u8q(u8"；"));
    default:
        return {};
    }
}

bool ReviewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) {
        return false;
    }
    // The entered text is trimmed and converted to GBK before comparing with the stored field.
    const std::string text = toGbk(value.toString().trimmed());
    const std::string_view key = index.column() == Title ? "title" : index.column() == Price ? "price" : "num";
    // An unchanged value returns false without re-checking or marking the package modified.
    if (m_document.field(static_cast<std::size_t>(index.row()), key) == text) {
        return false;
    }
    setField(index.row(), key, text);
    return true;
}

// Returns the cached pixmap if there is one; otherwise lists the row as waiting, asks the loader
// and returns nothing, so the cell stays blank until the loaded signal repaints it.
QVariant ReviewModel::thumbnail(int row) const {
    const std::string& name = m_summaries[static_cast<std::size_t>(row)].mainPicture;
    if (name.empty()) {
        return {};
    }
    // The full path from the image folder and the picture name is the key of both the cache and
    // the waiting list.
    const QString path = QString::fromStdString((m_context.imageFolder / text::filePath(name)).string());
    const auto cached = m_thumbnailCache.constFind(path);
    if (cached != m_thumbnailCache.constEnd()) {
        return cached->isNull() ? QVariant() : QVariant(*cached);
    }
    // A row is listed once per path however often the view asks, though request is called on every
    // miss.
    QList<int>& rows = m_waiting[path];
    if (!rows.contains(row)) {
        rows.append(row);
    }
    m_thumbnails->request(path);
    return {};
}

std::size_t ReviewModel::troubledCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_problems.begin(), m_problems.end(), [](const auto& problems) { return !problems.empty(); }));
}

// The row is re-checked before recordChanged is emitted, so listeners read the new problems and
// summary.
void ReviewModel::setField(int row, std::string_view key, std::string gbkText) {
    m_document.setField(static_cast<std::size_t>(row), key, std::move(gbkText));
    recheck(row);
    setModified();
    emit recordChanged(row);
}

// Parsed afresh from the skuProps field on each call.
std::vector<package::SkuEntry> ReviewModel::skus(int row) const {
    return package::parseSkuEntries(m_document.field(static_cast<std::size_t>(row), "skuProps"));
}

// Out-of-range indexes and unchanged values are ignored; otherwise the whole skuProps field is
// rewritten from the edited list.
void ReviewModel::setSku(int row, int sku, const std::string& price, const std::string& quantity) {
    std::vector<package::SkuEntry> entries = skus(row);
    if (sku < 0 || static_cast<std::size_t>(sku) >= entries.size()) {
        return;
    }
    auto& entry = entries[static_cast<std::size_t>(sku)];
    if (entry.price == price && entry.quantity == quantity) {
        return;
    }
    entry.price = price;
    entry.quantity = quantity;
    setField(row, "skuProps", package::formatSkuEntries(entries));
}

// Counts every price the rule altered, the record's own and each SKU's; e.g. a row whose price and
// two of three SKU prices change adds 3.
int ReviewModel::adjustPrices(const std::vector<int>& rows, const package::WizardOptions& rule) {
    int changed = 0;
    for (const int row : rows) {
        const auto at = static_cast<std::size_t>(row);
        const std::string price = package::applyPriceRule(m_document.field(at, "price"), rule);
        std::vector<package::SkuEntry> entries = skus(row);
        for (package::SkuEntry& entry : entries) {
            const std::string adjusted = package::applyPriceRule(entry.price, rule);
            changed += adjusted != entry.price ? 1 : 0;
            entry.price = adjusted;
        }
        if (price != m_document.field(at, "price")) {
            ++changed;
            m_document.setField(at, "price", price);
        }
        // skuProps is rewritten whenever the row has SKUs, and the row is re-checked and announced
        // whether or not anything changed.
        if (!entries.empty()) {
            m_document.setField(at, "skuProps", package::formatSkuEntries(entries));
        }
        recheck(row);
        emit recordChanged(row);
    }
    // Only a real change marks the package modified.
    if (changed != 0) {
        setModified();
    }
    return changed;
}

// Indexes are sorted and deduplicated first, e.g. {5, 2, 5} becomes {2, 5}; the vectors are then
// erased from 5 down to 2 so an erasure never shifts an index still to come.
void ReviewModel::removeRecords(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty()) {
        return;
    }
    const std::vector<std::size_t> indexes(rows.begin(), rows.end());
    // Files only these records name are collected before the rows go, and trashed only after a
    // successful save.
    for (std::filesystem::path& file : package::filesOnlyOf(m_document, indexes, m_context.imageFolder)) {
        m_filesToTrash.push_back(std::move(file));
    }
    // A full reset rather than row removals; the waiting list is cleared because its row numbers
    // no longer hold.
    beginResetModel();
    m_document.removeRows(indexes);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        m_problems.erase(m_problems.begin() + *it);
        m_summaries.erase(m_summaries.begin() + *it);
    }
    m_waiting.clear();
    endResetModel();
    setModified();
}

std::vector<std::filesystem::path> ReviewModel::takeFilesToTrash() {
    // Hands the list over and leaves it empty, so each file is handed out once.
    return std::exchange(m_filesToTrash, {});
}

void ReviewModel::markSaved() {
    if (m_modified) {
        m_modified = false;
        emit modifiedChanged(false);
    }
}

// Refreshes the row's problems and summary and repaints all its cells.
void ReviewModel::recheck(int row) {
    const auto at = static_cast<std::size_t>(row);
    m_problems[at] = package::checkRow(m_document, at, m_context);
    m_summaries[at] = package::summarizeRow(m_document, at);
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

// modifiedChanged fires only on the change from false to true, as markSaved emits it only from
// true to false.
void ReviewModel::setModified() {
    if (!m_modified) {
        m_modified = true;
        emit modifiedChanged(true);
    }
}

} // namespace fenwright::ui
