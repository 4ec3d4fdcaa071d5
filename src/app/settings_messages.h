#pragma once

#include <string_view>

namespace fenwright::app {

// The caption of message boxes that name no caption of their own.
inline constexpr std::string_view kDefaultCaption = "Fenwright";
inline constexpr std::string_view kNoticeCaption = "提示";

inline constexpr std::string_view kChooseFailureModeMessage = "请设置图片下载失败处理方式";
inline constexpr std::string_view kMissingReplacementMessage = "请填写待替换链接！";
inline constexpr std::string_view kSavedMessage = "已经保存！";
inline constexpr std::string_view kSaveFailedMessage = "保存失败：无法写入配置文件！";

// Where the settings actions tell the user something: a message box in the window, a line on the command line,
// a recorder in tests. Texts and captions are GBK.
class SettingsMessages {
public:
    virtual ~SettingsMessages() = default;
    virtual void message(std::string_view text, std::string_view caption) = 0;
};

} // namespace fenwright::app
