#pragma once

#include "itemlist/item_list_observer.h"
#include "itemlist/item_row.h"

#include <QAbstractTableModel>
#include <vector>

namespace fenwright::itemlist {
class ItemList;
}

namespace fenwright::ui {

// The ItemList as a Qt table. The core reports each change on the thread that made it; the model replays
// the changes on its own thread in the same order, so the view never reads the core list mid-change.
class ItemListModel : public QAbstractTableModel, private itemlist::ItemListObserver {
    Q_OBJECT
public:
    explicit ItemListModel(itemlist::ItemList& list, QObject* parent = nullptr);
    ~ItemListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    itemlist::ItemList& list() const { return m_list; }

signals:
    // The core changed which rows are selected (the collection workers select rows).
    void coreSelectionChanged();
    // The core changed one row's selection; the view updates that row alone.
    void coreRowSelectionChanged(int row);

private:
    void onRowAppended(std::size_t index, const itemlist::ItemRow& row) override;
    void onRowRemoved(std::size_t index) override;
    void onCleared() override;
    void onRowsAppended(std::size_t first, const std::vector<itemlist::ItemRow>& rows) override;
    void onRowsRemoved(const std::vector<itemlist::RowRange>& ranges) override;
    void onSelectionChanged() override;
    void onRowSelectionChanged(std::size_t index, bool selected) override;
    void eraseRanges(const std::vector<itemlist::RowRange>& ranges);

    itemlist::ItemList& m_list;
    std::vector<itemlist::ItemRow> m_rows;
};

} // namespace fenwright::ui
