/*
 * Keeps a private copy of the core list's rows and serves it as a flat table of four columns:
 * name, price, address and ID. Each observer callback captures its arguments by value and queues a
 * lambda onto the model's thread. That lambda changes the copy between the matching begin/end
 * calls. After the constructor, the copy changes only through those lambdas, so rowCount, data and
 * the view read nothing from the core list.
 */
#include "ui/item_list_model.h"

#include "itemlist/item_list.h"
#include "ui/qt_text.h"

namespace fenwright::ui {

// Copies the rows first, then subscribes; every later change reaches the copy only through the
// queued callbacks below.
ItemListModel::ItemListModel(itemlist::ItemList& list, QObject* parent) : QAbstractTableModel(parent), m_list(list) {
    m_rows = m_list.rows();
    m_list.addObserver(this);
}

ItemListModel::~ItemListModel() {
    m_list.removeObserver(this);
}

int ItemListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a child index, and this flat table has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ItemListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4;
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
    // A tooltip shows the same text as the cell; any other role, or a row past the copy's end,
    // yields an empty QVariant.
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    const itemlist::ItemRow& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case itemlist::kColumnName:
        return toQString(row.name);
    case itemlist::kColumnPrice:
        return toQString(row.price);
    case itemlist::kColumnAddress:
        return toQString(row.address);
    case itemlist::kColumnId:
        return toQString(row.id);
    default:
        return {};
    }
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    static const char8_t* const kHeaders[] = {u8"名称", u8"价格/佣金", u8"宝贝地址", u8"ID"};
    // Sections outside 0..3 get an empty QVariant.
    return section >= 0 && section < 4 ? u8q(kHeaders[section]) : QVariant();
}

void ItemListModel::onRowAppended(std::size_t index, const itemlist::ItemRow& row) {
    QMetaObject::invokeMethod(
        this,
        [this, index, row] {
            // Clamps the index to the copy's size, so an index past the end appends: index 7 with
            // 5 rows inserts at 5.
            const int at = static_cast<int>(std::min(index, m_rows.size()));
            beginInsertRows({}, at, at);
            m_rows.insert(m_rows.begin() + at, row);
            endInsertRows();
        },
        Qt::QueuedConnection);
}

void ItemListModel::onRowRemoved(std::size_t index) {
    QMetaObject::invokeMethod(
        this,
        [this, index] {
            // An index that is not in the copy is dropped without any signal.
            if (index >= m_rows.size()) {
                return;
            }
            const int at = static_cast<int>(index);
            beginRemoveRows({}, at, at);
            m_rows.erase(m_rows.begin() + at);
            endRemoveRows();
        },
        Qt::QueuedConnection);
}

void ItemListModel::onCleared() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            beginResetModel();
            m_rows.clear();
            endResetModel();
        },
        Qt::QueuedConnection);
}

void ItemListModel::onRowsAppended(std::size_t first, const std::vector<itemlist::ItemRow>& rows) {
    // An empty batch queues nothing, which also keeps beginInsertRows from getting a last row one
    // below its first.
    if (rows.empty()) {
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, first, rows] {
            // Clamped like a single append: first 3 with 2 rows into a copy of 10 announces and
            // inserts rows 3 and 4.
            const std::size_t at = std::min(first, m_rows.size());
            beginInsertRows({}, static_cast<int>(at), static_cast<int>(at + rows.size() - 1));
            m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), rows.begin(), rows.end());
            endInsertRows();
        },
        Qt::QueuedConnection);
}

void ItemListModel::onRowsRemoved(const std::vector<itemlist::RowRange>& ranges) {
    QMetaObject::invokeMethod(
        this,
        [this, ranges] {
            // The ranges are read as ascending and non-overlapping, so only the last is checked
            // against the copy's size; if it overruns, the whole batch is dropped.
            if (ranges.empty() || ranges.back().first + ranges.back().count > m_rows.size()) {
                return;
            }
            const std::size_t removed = [&ranges] {
                std::size_t count = 0;
                for (const itemlist::RowRange& range : ranges) {
                    count += range.count;
                }
                return count;
            }();
            // Three runs of 20 rows out of 100 give 60 * 2 > 100, so the model resets; a single
            // run always takes the per-run path below.
            if (ranges.size() > 1 && removed * 2 > m_rows.size()) {
                // many scattered runs: one reset is cheaper for the view than a signal per run
                beginResetModel();
                eraseRanges(ranges);
                endResetModel();
                return;
            }
            // bottom up, so the indexes of the runs still to remove stay valid
            for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
                const int first = static_cast<int>(range->first);
                beginRemoveRows({}, first, first + static_cast<int>(range->count) - 1);
                const auto begin = m_rows.begin() + static_cast<std::ptrdiff_t>(range->first);
                m_rows.erase(begin, begin + static_cast<std::ptrdiff_t>(range->count));
                endRemoveRows();
            }
        },
        Qt::QueuedConnection);
}

// Compacts in one pass: each kept row moves forward over the removed ones, and the vector is then
// cut. Rows 0..5 with ranges {1,2} and {4,1} keep rows 0, 3 and 5 in slots 0, 1 and 2, then resize
// to 3.
void ItemListModel::eraseRanges(const std::vector<itemlist::RowRange>& ranges) {
    std::size_t kept = 0;
    std::size_t next = 0;
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        // Moves past every range that ends at or before this index, so next always points at the
        // first range that could still cover it.
        while (next < ranges.size() && ranges[next].first + ranges[next].count <= index) {
            ++next;
        }
        const bool removed = next < ranges.size() && index >= ranges[next].first;
        if (!removed) {
            if (kept != index) {
                m_rows[kept] = std::move(m_rows[index]);
            }
            ++kept;
        }
    }
    m_rows.resize(kept);
}

// Only the row number is emitted; the selected flag is not passed on.
void ItemListModel::onRowSelectionChanged(std::size_t index, bool /*selected*/) {
    QMetaObject::invokeMethod(
        this, [this, index] { emit coreRowSelectionChanged(static_cast<int>(index)); }, Qt::QueuedConnection);
}

// Queued like the row changes, so this signal follows any change queued before it.
void ItemListModel::onSelectionChanged() {
    QMetaObject::invokeMethod(
        this, [this] { emit coreSelectionChanged(); }, Qt::QueuedConnection);
}

} // namespace fenwright::ui
