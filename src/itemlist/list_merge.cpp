/*
 * Matches rows by a key built from their cleaned fields and takes multiset differences with
 * per-key tallies. countKeys tallies one side and takeOne spends one tally per match, so duplicate
 * rows are matched one for one, not all at once.
 */
#include "itemlist/list_merge.h"

#include "itemlist/list_file.h"
#include "text/gbk_text.h"

#include <unordered_map>

namespace fenwright::itemlist {

namespace {

using KeyCounts = std::unordered_map<std::string, std::size_t>;

KeyCounts countKeys(const std::vector<ItemRow>& rows) {
    KeyCounts counts;
    for (const ItemRow& row : rows) {
        ++counts[rowKey(row)];
    }
    return counts;
}

// Takes one from the key's count; false when none was left.
bool takeOne(KeyCounts& counts, const std::string& key) {
    const auto found = counts.find(key);
    if (found == counts.end() || found->second == 0) {
        return false;
    }
    --found->second;
    return true;
}

} // namespace

std::string rowKey(const ItemRow& row) {
    std::string key;
    // Only name, id, price and address form the key. The NUL after each field keeps fields apart,
    // so name "ab" with id "c" and name "a" with id "bc" give different keys.
    for (const std::string* field : {&row.name, &row.id, &row.price, &row.address}) {
        key += text::trimBlanks(cleanListField(*field));
        key += '\0';
    }
    return key;
}

std::vector<ItemRow> rowsMissingFrom(const std::vector<ItemRow>& from, const std::vector<ItemRow>& in) {
    KeyCounts present = countKeys(in);
    std::vector<ItemRow> missing;
    for (const ItemRow& row : from) {
        if (!takeOne(present, rowKey(row))) {
            missing.push_back(row);
        }
    }
    return missing;
}

void removeRowsByKey(std::vector<ItemRow>& rows, const std::vector<ItemRow>& taken) {
    KeyCounts toRemove = countKeys(taken);
    // Each tally is spent by the first matching rows from the top: with rows A, A, B and taken A,
    // only the first A goes.
    std::erase_if(rows, [&toRemove](const ItemRow& row) { return takeOne(toRemove, rowKey(row)); });
}

} // namespace fenwright::itemlist
