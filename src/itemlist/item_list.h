#pragma once

#include "itemlist/item_list_observer.h"
#include "itemlist/item_row.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fenwright::itemlist {

// The items waiting to be collected, in the order they were found. Every operation is safe from any
// thread: a crawl appends while the user tidies and the collection workers select and delete.
class ItemList {
public:
    std::size_t rowCount() const;
    std::optional<ItemRow> row(std::size_t index) const;
    std::vector<ItemRow> rows() const;
    // Text of one cell by column number (0 name, 1 price, 2 address, 3 id); empty outside the list.
    std::string cell(std::size_t index, int column) const;

    void appendRow(ItemRow row);
    // Appends the rows under one lock; observers hear of them in one notification.
    void appendRows(std::vector<ItemRow> rows);
    bool removeRow(std::size_t index);
    void clear();
    // Clears the list and appends the rows, all under one lock so no other change falls in between.
    void replaceRows(std::vector<ItemRow> rows);
    // Removes each row the predicate picks in one pass, keeping the order and the selection of the rest;
    // observers hear of all of them in one notification. Returns how many went.
    std::size_t removeRowsWhere(const std::function<bool(const ItemRow&)>& shouldRemove);
    // Removes exactly the rows at these indexes (any order, repeats and indexes past the end ignored) under one
    // lock, keeping the order and the selection of the rest; one notification. Returns how many went.
    std::size_t removeRows(const std::vector<std::size_t>& indexes);

    void setSelected(std::size_t index, bool selected);
    void clearSelection();
    bool isSelected(std::size_t index) const;
    std::vector<std::size_t> selectedRows() const;
    // The first selected row, the one the context menu's commands act on.
    std::optional<std::size_t> currentRow() const;
    // Deletes exactly the selected rows (not other rows that share their names); returns how many.
    std::size_t deleteSelectedRows();

    void addObserver(ItemListObserver* observer);
    void removeObserver(ItemListObserver* observer);

private:
    struct Entry {
        ItemRow row;
        bool selected = false;
    };
    void removeLocked(std::size_t index);
    template <typename ShouldRemove>
    std::size_t removeEntriesLocked(ShouldRemove shouldRemove);

    // Recursive so an observer may read the list back from inside its callback.
    mutable std::recursive_mutex m_mutex;
    std::vector<Entry> m_entries;
    std::vector<ItemListObserver*> m_observers;
};

} // namespace fenwright::itemlist
