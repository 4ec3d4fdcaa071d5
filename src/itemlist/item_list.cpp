/*
 * Keeps an ordered vector of entries, each a row plus a selected flag, guarded by one recursive
 * mutex that every public method takes. Reads hand back copies. Each change updates the vector and
 * then notifies every registered observer while the lock is still held, so observers hear of
 * changes in the order they happened. Bulk removals share one template pass that compacts the
 * vector and reports the removed runs as ranges of pre-removal indexes. Observers are raw pointers
 * the list does not own, so each must be removed before it is destroyed.
 */
#include "itemlist/item_list.h"

#include <algorithm>

namespace fenwright::itemlist {

using Lock = std::lock_guard<std::recursive_mutex>;

std::size_t ItemList::rowCount() const {
    Lock lock(m_mutex);
    return m_entries.size();
}

// Returns a copy, so the caller's row stays valid after the lock is released and the list changes.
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
    // The lock is taken inside row() and released before the switch, which works on the copy;
    // cell(0, 3) gives the id, and a column such as 4 or -1 gives empty text.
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
    // The new entry starts unselected; observers get index size-1, e.g. 3 when the list held 3
    // rows.
    m_entries.push_back(Entry{std::move(row), false});
    for (ItemListObserver* observer : m_observers) {
        observer->onRowAppended(m_entries.size() - 1, m_entries.back().row);
    }
}

void ItemList::appendRows(std::vector<ItemRow> rows) {
    // An empty batch returns before locking, so observers never receive a zero-length append.
    if (rows.empty()) {
        return;
    }
    Lock lock(m_mutex);
    const std::size_t first = m_entries.size();
    m_entries.reserve(first + rows.size());
    // Rows are copied, not moved, because the same vector is passed on to every observer
    // afterwards.
    for (const ItemRow& row : rows) {
        m_entries.push_back(Entry{row, false});
    }
    for (ItemListObserver* observer : m_observers) {
        observer->onRowsAppended(first, rows);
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

// The caller must hold the lock and have checked the index; erase shifts every later row down by
// one.
void ItemList::removeLocked(std::size_t index) {
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    for (ItemListObserver* observer : m_observers) {
        observer->onRowRemoved(index);
    }
}

void ItemList::clear() {
    // Going through replaceRows means observers hear only onCleared, since there is nothing to
    // append.
    replaceRows({});
}

void ItemList::replaceRows(std::vector<ItemRow> rows) {
    Lock lock(m_mutex);
    m_entries.clear();
    m_entries.reserve(rows.size());
    for (ItemRow& row : rows) {
        m_entries.push_back(Entry{std::move(row), false});
    }
    for (ItemListObserver* observer : m_observers) {
        // Observers hear onCleared even when the list was already empty; new rows then follow as
        // one append from index 0.
        observer->onCleared();
    }
    if (m_entries.empty()) {
        return;
    }
    std::vector<ItemRow> added;
    // Rows are copied for observers only when there is someone to tell.
    if (!m_observers.empty()) {
        added.reserve(m_entries.size());
        for (const Entry& entry : m_entries) {
            added.push_back(entry.row);
        }
    }
    for (ItemListObserver* observer : m_observers) {
        observer->onRowsAppended(0, added);
    }
}

template <typename ShouldRemove>
std::size_t ItemList::removeEntriesLocked(ShouldRemove shouldRemove) {
    // One pass that moves each kept row down over the removed ones and notes the removed runs.
    std::vector<RowRange> ranges;
    // kept is the write position: every kept entry lands at the next free slot from the front.
    std::size_t kept = 0;
    for (std::size_t index = 0; index < m_entries.size(); ++index) {
        if (shouldRemove(m_entries[index])) {
            // A removed index right after the last run extends it; removing 1, 2 and 4 of six rows
            // gives ranges {1,2} and {4,1}, with kept ending at 3.
            if (!ranges.empty() && ranges.back().first + ranges.back().count == index) {
                ++ranges.back().count;
            } else {
                ranges.push_back(RowRange{index, 1});
            }
        } else {
            // Skips moving an entry onto itself, which happens until the first removal.
            if (kept != index) {
                m_entries[kept] = std::move(m_entries[index]);
            }
            ++kept;
        }
    }
    const std::size_t removed = m_entries.size() - kept;
    m_entries.resize(kept);
    // Nothing removed means no notification at all.
    if (removed > 0) {
        for (ItemListObserver* observer : m_observers) {
            observer->onRowsRemoved(ranges);
        }
    }
    return removed;
}

std::size_t ItemList::removeRowsWhere(const std::function<bool(const ItemRow&)>& shouldRemove) {
    Lock lock(m_mutex);
    return removeEntriesLocked([&shouldRemove](const Entry& entry) { return shouldRemove(entry.row); });
}

std::size_t ItemList::removeRows(const std::vector<std::size_t>& indexes) {
    Lock lock(m_mutex);
    // Out-of-range indexes are dropped and repeated ones set the same flag, so each row is removed
    // at most once.
    std::vector<bool> doomed(m_entries.size(), false);
    for (const std::size_t index : indexes) {
        if (index < doomed.size()) {
            doomed[index] = true;
        }
    }
    std::size_t at = 0;
    // Relies on removeEntriesLocked calling the predicate exactly once per entry in index order,
    // so at always equals the entry's index.
    return removeEntriesLocked([&doomed, &at](const Entry&) { return doomed[at++]; });
}

void ItemList::setSelected(std::size_t index, bool selected) {
    Lock lock(m_mutex);
    // Out of range or already in that state returns without notifying.
    if (index >= m_entries.size() || m_entries[index].selected == selected) {
        return;
    }
    m_entries[index].selected = selected;
    for (ItemListObserver* observer : m_observers) {
        observer->onRowSelectionChanged(index, selected);
    }
}

void ItemList::clearSelection() {
    Lock lock(m_mutex);
    bool changed = false;
    for (Entry& entry : m_entries) {
        // Every entry is cleared; observers get one onSelectionChanged, and only when at least one
        // row was selected.
        changed = changed || entry.selected;
        entry.selected = false;
    }
    if (changed) {
        for (ItemListObserver* observer : m_observers) {
            observer->onSelectionChanged();
        }
    }
}

bool ItemList::isSelected(std::size_t index) const {
    Lock lock(m_mutex);
    return index < m_entries.size() && m_entries[index].selected;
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
    // The lowest selected index, even when later rows are selected too.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].selected) {
            return i;
        }
    }
    return std::nullopt;
}

std::size_t ItemList::deleteSelectedRows() {
    Lock lock(m_mutex);
    return removeEntriesLocked([](const Entry& entry) { return entry.selected; });
}

void ItemList::addObserver(ItemListObserver* observer) {
    Lock lock(m_mutex);
    // No duplicate check: an observer added twice is notified twice, and std::erase below removes
    // every copy.
    m_observers.push_back(observer);
}

void ItemList::removeObserver(ItemListObserver* observer) {
    Lock lock(m_mutex);
    std::erase(m_observers, observer);
}

} // namespace fenwright::itemlist
