/*
 * Keeps the live list in step with a list file shared with other programs. m_base holds the rows
 * as they stood in the file at the last load or sync; sync compares the list with it, applies only
 * those additions and removals to the file through updateListFile, and can then take the other
 * programs' changes into the list. load should come first, since with an empty base every row in
 * the list counts as added.
 */
#include "itemlist/list_keeper.h"

#include "itemlist/item_list.h"
#include "itemlist/list_merge.h"

#include <unordered_map>
#include <utility>

namespace fenwright::itemlist {

namespace {

// Takes the other programs' changes into the live list: their removals by identity, their rows appended. The
// list keeps its order and the selection of every row that stays.
std::pair<std::size_t, std::size_t> adopt(ItemList& list, const std::vector<ItemRow>& mine,
                                          const std::vector<ItemRow>& file) {
    const std::vector<ItemRow> gone = rowsMissingFrom(mine, file);
    const std::vector<ItemRow> added = rowsMissingFrom(file, mine);
    if (!gone.empty()) {
        // Counting keys lets a duplicated row be removed only as many times as it is gone from the
        // file.
        std::unordered_map<std::string, std::size_t> toRemove;
        for (const ItemRow& row : gone) {
            ++toRemove[rowKey(row)];
        }
        list.removeRowsWhere([&toRemove](const ItemRow& row) {
            const auto found = toRemove.find(rowKey(row));
            if (found == toRemove.end() || found->second == 0) {
                return false;
            }
            --found->second;
            return true;
        });
    }
    // appendRows returns at once when nothing was added.
    list.appendRows(added);
    return {added.size(), gone.size()};
}

} // namespace

ListKeeper::ListKeeper(std::filesystem::path listFile) : m_listFile(std::move(listFile)) {}

std::filesystem::path ListKeeper::listFileOf(const std::filesystem::path& dataFolder) {
    return dataFolder / "list.txt";
}

ListFileContent ListKeeper::load(ItemList& list) {
    ListFileContent content;
    {
        // The file lock is released at the brace, before replaceRows notifies the observers.
        const ListFileLock lock(m_listFile);
        content = readListFileStrictly(m_listFile);
    }
    // Any failed read leaves both the list and the base empty.
    if (content.state != ListReadState::Read) {
        content.rows.clear();
    }
    m_base = content.rows;
    list.replaceRows(content.rows);
    return content;
}

ListKeeper::SyncResult ListKeeper::sync(ItemList& list, bool adoptOthers) {
    const std::vector<ItemRow> mine = list.rows();
    // added are rows in the list but not in the base, removed the reverse; these are what this
    // program changed since then.
    const std::vector<ItemRow> added = rowsMissingFrom(mine, m_base);
    const std::vector<ItemRow> removed = rowsMissingFrom(m_base, mine);
    ListUpdate update = updateListFile(
        m_listFile,
        [&](std::vector<ItemRow>& now) {
            removeRowsByKey(now, removed);
            now.insert(now.end(), added.begin(), added.end());
        },
        true);
    SyncResult result;
    result.state = update.state;
    result.badLineNumber = update.badLineNumber;
    result.badLine = std::move(update.badLine);
    // The base stays as it was, so the next sync works out the same changes again.
    if (update.state != ListUpdateState::Written && update.state != ListUpdateState::Unchanged) {
        // the changes stay pending against the old base and go in once the file can be written again
        return result;
    }
    if (!adoptOthers) {
        // Without adopting, the base becomes this program's list, not the file just written.
        m_base = mine;
        return result;
    }
    // mine is the snapshot taken before the update, so the comparison is with what this program
    // had put into the file.
    std::tie(result.adoptedRows, result.droppedRows) = adopt(list, mine, update.rows);
    m_base = std::move(update.rows);
    return result;
}

} // namespace fenwright::itemlist
