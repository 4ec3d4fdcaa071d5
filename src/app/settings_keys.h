#pragma once

#include <string_view>

// Section and key names and the fixed texts of the settings file options/options.ini; the keys of the check
// boxes are in the table of check_boxes.h.
namespace fenwright::app {

inline constexpr std::string_view kSettingsFileName = "options.ini";

inline constexpr std::string_view kPictureSection = "DL_PIC";
inline constexpr std::string_view kSaveSection = "SAVE";

inline constexpr std::string_view kFallKey = "fall";
inline constexpr std::string_view kHyperlinkKey = "qcl";
inline constexpr std::string_view kReplacementKey = "qcllr";
inline constexpr std::string_view kSavePathKey = "mrbc";
inline constexpr std::string_view kTypeKey = "type";

inline constexpr std::string_view kJobSection = "JOB";
inline constexpr std::string_view kPaceKey = "pace";
inline constexpr std::string_view kBlockFailuresKey = "blockFailures";
inline constexpr std::string_view kBlockWaitKey = "blockWait";
inline constexpr std::string_view kBlockWaitsKey = "blockWaits";
inline constexpr std::string_view kSplitKey = "split"; // "1" ticked, "2" (or missing) unticked

inline constexpr std::string_view kDownloadTicked = "真";
inline constexpr std::string_view kDownloadUnticked = "假";
inline constexpr std::string_view kCheckTicked = "1";
inline constexpr std::string_view kCheckUnticked = "2";

// What the "默认保存位置：" box shows, greyed, while it is empty; never a value (older files stored it as one).
inline constexpr std::string_view kSavePathHint = "复制路径粘贴在此，保存后生效！不设置默认保存在桌面！";

} // namespace fenwright::app
