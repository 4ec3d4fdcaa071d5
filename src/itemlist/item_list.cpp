#include "itemlist/item_list.h"

#include <algorithm>

namespace fenwright::itemlist {

using Lock = std::lock_guard<std::recursive_mutex>;

std::size_t ItemList::rowCount() const {
    Lock lock(m_mutex);
    return m_entries.size();
}

std::optional<ItemRow> ItemList::row(std::size_t index) const {
    Lock lock(m_mutex);
    if (index >= m_entries.size()) {
        return std::nullopt;
    }
    return m_entries[index].row;
}

std::vector<ItemRow> ItemList::rows() const {
    Lock lock(m_mutex);
    std::vector<ItemRow> result;
    result.reserve(m_entries.size());
    for (const Entry& entry : m_entries) {
        result.push_back(entry.row);
    }
    return result;
}

std::string ItemList::cell(std::size_t index, int column) const {
    std::optional<ItemRow> found = row(index);
    if (!found) {
        return {};
    }
    switch (column) {
    case kColumnName:
        return found->name;
    case kColumnPrice:
        return found->price;
    case kColumnAddress:
        return found->address;
    case kColumnId:
        return found->id;
    default:
        return {};
    }
}

void ItemList::appendRow(ItemRow row) {
    Lock lock(m_mutex);
    m_entries.push_back(Entry{std::move(row), false});
    for (ItemListObserver* observer : m_observers) {
        observer->onRowAppended(m_entries.size() - 1, m_entries.back().row);
    }
}

bool ItemList::removeRow(std::size_t index) {
    Lock lock(m_mutex);
    if (index >= m_entries.size()) {
        return false;
    }
    removeLocked(index);
    return true;
}

void ItemList::removeLocked(std::size_t index) {
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    for (ItemListObserver* observer : m_observers) {
        observer->onRowRemoved(index);
    }
}

void ItemList::clear() {
    replaceRows({});
}

void ItemList::replaceRows(std::vector<ItemRow> rows) {
    Lock lock(m_mutex);
    m_entries.clear();
    for (ItemListObserver* observer : m_observers) {
        observer->onCleared();
    }
    for (ItemRow& row : rows) {
        appendRow(std::move(row));
    }
}

std::size_t ItemList::removeRowsWhere(const std::function<bool(const ItemRow&)>& shouldRemove) {
    Lock lock(m_mutex);
    std::size_t removed = 0;
    std::size_t index = 0;
    while (index < m_entries.size()) {
        if (shouldRemove(m_entries[index].row)) {
            removeLocked(index);
            ++removed;
        } else {
            ++index;
        }
    }
    return removed;
}

void ItemList::setSelected(std::size_t index, bool selected) {
    Lock lock(m_mutex);
    if (index >= m_entries.size() || m_entries[index].selected == selected) {
        return;
    }
    m_entries[index].selected = selected;
    for (ItemListObserver* observer : m_observers) {
        observer->onSelectionChanged();
    }
}

void ItemList::clearSelection() {
    Lock lock(m_mutex);
    bool changed = false;
    for (Entry& entry : m_entries) {
        changed = changed || entry.selected;
        entry.selected = false;
    }
    if (changed) {
        for (ItemListObserver* observer : m_observers) {
            observer->onSelectionChanged();
        }
    }
}

std::vector<std::size_t> ItemList::selectedRows() const {
    Lock lock(m_mutex);
    std::vector<std::size_t> result;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].selected) {
            result.push_back(i);
        }
    }
    return result;
}

std::optional<std::size_t> ItemList::currentRow() const {
    Lock lock(m_mutex);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].selected) {
            return i;
        }
    }
    return std::nullopt;
}

std::size_t ItemList::deleteSelectedRows() {
    Lock lock(m_mutex);
    std::size_t removed = 0;
    // From the bottom up so the indexes still to visit do not move.
    for (std::size_t i = m_entries.size(); i-- > 0;) {
        if (m_entries[i].selected) {
            removeLocked(i);
            ++removed;
        }
    }
    return removed;
}

void ItemList::addObserver(ItemListObserver* observer) {
    Lock lock(m_mutex);
    m_observers.push_back(observer);
}

void ItemList::removeObserver(ItemListObserver* observer) {
    Lock lock(m_mutex);
    std::erase(m_observers, observer);
}

} // namespace fenwright::itemlist
