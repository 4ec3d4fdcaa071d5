#include "ui/item_list_model.h"

#include "itemlist/item_list.h"
#include "ui/qt_text.h"

namespace fenwright::ui {

ItemListModel::ItemListModel(itemlist::ItemList& list, QObject* parent) : QAbstractTableModel(parent), m_list(list) {
    m_rows = m_list.rows();
    m_list.addObserver(this);
}

ItemListModel::~ItemListModel() {
    m_list.removeObserver(this);
}

int ItemListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ItemListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4;
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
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
    return section >= 0 && section < 4 ? u8q(kHeaders[section]) : QVariant();
}

void ItemListModel::onRowAppended(std::size_t index, const itemlist::ItemRow& row) {
    QMetaObject::invokeMethod(
        this,
        [this, index, row] {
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

void ItemListModel::onSelectionChanged() {
    QMetaObject::invokeMethod(
        this, [this] { emit coreSelectionChanged(); }, Qt::QueuedConnection);
}

} // namespace fenwright::ui
