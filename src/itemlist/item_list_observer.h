#pragma once

#include "itemlist/item_row.h"

#include <cstddef>

namespace fenwright::itemlist {

// Follows the changes of an ItemList so a view can mirror it. Called on the thread that made the change,
// while the list is locked: a view queues the change to its own thread; reading the list back from the
// same thread is allowed, changing it is not.
class ItemListObserver {
public:
    virtual ~ItemListObserver() = default;
    virtual void onRowAppended(std::size_t index, const ItemRow& row) = 0;
    virtual void onRowRemoved(std::size_t index) = 0;
    virtual void onCleared() = 0;
    virtual void onSelectionChanged() {}
};

} // namespace fenwright::itemlist
