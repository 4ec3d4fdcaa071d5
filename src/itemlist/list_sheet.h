#pragma once

#include "itemlist/item_row.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace fenwright::itemlist {

class ItemList;

// The sheet of the list: headers "宝贝名称", "宝贝价格", "宝贝地址" in row 1, then every row's name, price and
// address, all cells in text format so ids and prices stay as written. False when it could not be written.
bool writeListSheet(const std::filesystem::path& path, const std::vector<ItemRow>& rows);

// Where "用EXCEL打开宝贝列表" writes its sheet: "temp.xlsx" in the data folder.
std::filesystem::path listSheetPath(const std::filesystem::path& dataFolder);
// "用EXCEL打开宝贝列表": writes the sheet as "temp.xlsx" in the data folder and opens it with the desktop's
// program for it (through `open`, the desktop opener unless given). False when the sheet could not be written or
// no opener could be started.
bool openListSheet(const ItemList& list, const std::filesystem::path& dataFolder,
                   const std::function<bool(const std::filesystem::path&)>& open = {});

} // namespace fenwright::itemlist
