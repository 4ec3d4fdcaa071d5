#pragma once

#include <functional>
#include <string_view>

namespace fenwright::itemlist {

// Shows a message box: text and caption, both GBK. The window, the command line and tests each give one.
using ShowMessage = std::function<void(std::string_view text, std::string_view caption)>;

inline constexpr std::string_view kImportCaption = "温馨提示：";
inline constexpr std::string_view kImportedMessage = "已经成功导入宝贝列表！";
inline constexpr std::string_view kImportFailedMessage = "无法读取宝贝列表文件，列表未改变！";
inline constexpr std::string_view kExportedMessage = "宝贝列表已经成功导出！";
inline constexpr std::string_view kExportFailedMessage = "宝贝列表导出失败：无法写入文件！";

} // namespace fenwright::itemlist
