#pragma once

#include "itemlist/messages.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace fenwright::app {
class OperationLog;
}

namespace fenwright::itemlist {

class ItemList;

// "去除复复宝贝": keeps the first row of every name and removes the later ones, then logs what is left.
std::size_t removeDuplicateRows(ItemList& list, app::OperationLog& log);

// The minimum the commission window keeps from its box: the number with its fraction dropped.
int minimumCommissionFromText(std::string_view text);
// The minimum from a box or a command line, checked: blanks around it, then digits with an optional decimal
// fraction ("1.9" gives 1); std::nullopt for anything else ("abc", "1e5", "3,00", "-1") and for a whole part
// beyond the int range.
std::optional<int> parseMinimumCommission(std::string_view text);
// "去除佣金低于X元的宝贝": removes the rows whose price/commission column is below the minimum.
std::size_t removeLowCommissionRows(ItemList& list, int minimum, app::OperationLog& log);

// "导入列表": reads the file first and replaces the list only when it could be read; says which happened.
bool importListFile(ItemList& list, const std::filesystem::path& path, const ShowMessage& showMessage);
// "导出列表": nothing for an empty list; otherwise writes the file and says whether that worked.
bool exportListFile(const ItemList& list, const std::filesystem::path& path, const ShowMessage& showMessage);

} // namespace fenwright::itemlist
