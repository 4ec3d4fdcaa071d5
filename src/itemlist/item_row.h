#pragma once

#include <string>

namespace fenwright::itemlist {

// One row of the item list: the four text columns "名称", "价格/佣金", "宝贝地址", "ID".
struct ItemRow {
    std::string name;
    std::string price;
    std::string address;
    std::string id;

    bool operator==(const ItemRow&) const = default;
};

// Column numbers as the list view shows them.
inline constexpr int kColumnName = 0;
inline constexpr int kColumnPrice = 1;
inline constexpr int kColumnAddress = 2;
inline constexpr int kColumnId = 3;

} // namespace fenwright::itemlist
