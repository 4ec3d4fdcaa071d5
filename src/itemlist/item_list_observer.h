#pragma once

#include "itemlist/item_row.h"

#include <cstddef>
#include <vector>

namespace fenwright::itemlist {

// A run of adjacent rows, by their indexes before the change.
struct RowRange {
    std::size_t first = 0;
    std::size_t count = 0;
    bool operator==(const RowRange&) const = default;
};

// Follows the changes of an ItemList so a view can mirror it. Called on the thread that made the change,
// while the list is locked: a view queues the change to its own thread; reading the list back from the
// same thread is allowed, changing it is not.
class ItemListObserver {
public:
    virtual ~ItemListObserver() = default;
    virtual void onRowAppended(std::size_t index, const ItemRow& row) = 0;
    virtual void onRowRemoved(std::size_t index) = 0;
    virtual void onCleared() = 0;
    // Many rows appended at once from `first` on; a view inserts them in one step.
    virtual void onRowsAppended(std::size_t first, const std::vector<ItemRow>& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            onRowAppended(first + i, rows[i]);
        }
    }
    // Many rows removed at once: ascending, disjoint ranges of indexes from before the removal.
    virtual void onRowsRemoved(const std::vector<RowRange>& ranges) {
        for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
            for (std::size_t i = range->count; i-- > 0;) {
                onRowRemoved(range->first + i);
            }
        }
    }
    // The selection changed in more than one row; read it back.
    virtual void onSelectionChanged() {}
    // One row's selection changed; the rest stayed as they were.
    virtual void onRowSelectionChanged(std::size_t index, bool selected) {
        (void)index;
        (void)selected;
        onSelectionChanged();
    }
};

} // namespace fenwright::itemlist
