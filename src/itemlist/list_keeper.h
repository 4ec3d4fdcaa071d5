#pragma once

#include "itemlist/item_row.h"
#include "itemlist/list_store.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace fenwright::itemlist {

class ItemList;

// The desktop program's list kept in a list file that other programs (fenwright-cli) change too. Each sync holds
// the file's lock, applies to the file as it is now only what this program changed since its last sync (rows it
// added are appended, rows it removed are removed by identity), writes it atomically, and then takes the other
// programs' changes into the list. So neither side loses the other's rows.
class ListKeeper {
public:
    explicit ListKeeper(std::filesystem::path listFile);

    // The list file of a data folder, the one fenwright-cli uses by default.
    static std::filesystem::path listFileOf(const std::filesystem::path& dataFolder);

    const std::filesystem::path& listFile() const { return m_listFile; }

    // Replaces the list with the file's rows (an empty list for a missing file). A file that cannot be read or
    // holds a line that is not a row leaves the list empty and is never written.
    ListFileContent load(ItemList& list);

    struct SyncResult {
        ListUpdateState state = ListUpdateState::Unchanged;
        std::size_t badLineNumber = 0;
        std::string badLine;
        std::size_t adoptedRows = 0; // rows other programs added, now in the list
        std::size_t droppedRows = 0; // rows other programs removed, now gone from the list
    };
    // Writes this program's changes into the file; with adoptOthers the other programs' changes come into the
    // list (never while a collection job reads the list by row number).
    SyncResult sync(ItemList& list, bool adoptOthers);

private:
    std::filesystem::path m_listFile;
    // The rows as they stood at the last sync: what this program has changed since is the difference.
    std::vector<ItemRow> m_base;
};

} // namespace fenwright::itemlist
