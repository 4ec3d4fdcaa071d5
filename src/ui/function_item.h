#pragma once

#include <array>
#include <optional>

namespace fenwright::ui {

// What the function bar's items and the "功能菜单" entries do, in the order both show them.
enum class FunctionItem { Single, List, Shop, Settings, Help, Exit };

inline constexpr std::array kFunctionItems = {FunctionItem::Single,   FunctionItem::List, FunctionItem::Shop,
                                              FunctionItem::Settings, FunctionItem::Help, FunctionItem::Exit};

// The function bar numbers its items from 1 in kFunctionItems' order.
inline constexpr int barNumber(FunctionItem item) {
    return static_cast<int>(item) + 1;
}

// The item at a bar number; nullopt outside 1 to 6.
inline constexpr std::optional<FunctionItem> functionItemAt(int number) {
    if (number < 1 || number > static_cast<int>(kFunctionItems.size())) {
        return std::nullopt;
    }
    return kFunctionItems[static_cast<std::size_t>(number - 1)];
}

} // namespace fenwright::ui
