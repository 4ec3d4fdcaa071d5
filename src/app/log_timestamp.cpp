/*
 * Formats a moment as the log's date-time. The clock reading becomes local time through
 * localtime_r, and the tm fields are written as plain decimal numbers.
 */
#include "app/log_timestamp.h"

namespace fenwright::app {

std::string logTimestamp() {
    return logTimestamp(std::chrono::system_clock::now());
}

std::string logTimestamp(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    return logTimestamp(local);
}

std::string logTimestamp(const std::tm& when) {
    std::string text = std::to_string(when.tm_year + 1900) + "年" + std::to_string(when.tm_mon + 1) + "月" +
                       std::to_string(when.tm_mday) + "日";
    // Each check stops where every remaining part is zero. 14:00:00 ends at "14时" and 14:05:00 at
    // "14时5分", but 14:00:30 still writes "14时0分30秒".
    if (when.tm_hour == 0 && when.tm_min == 0 && when.tm_sec == 0) {
        return text;
    }
    text += std::to_string(when.tm_hour) + "时";
    if (when.tm_min == 0 && when.tm_sec == 0) {
        return text;
    }
    text += std::to_string(when.tm_min) + "分";
    if (when.tm_sec == 0) {
        return text;
    }
    return text + std::to_string(when.tm_sec) + "秒";
}

} // namespace fenwright::app
