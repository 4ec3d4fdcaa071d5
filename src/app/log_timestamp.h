#pragma once

#include <chrono>
#include <ctime>
#include <string>

namespace fenwright::app {

// The date-time that starts every log line, GBK, as in "2017年7月12日2时14分27秒": numbers without leading
// zeros, trailing zero time parts left out, only the date at midnight.
std::string logTimestamp();
std::string logTimestamp(std::chrono::system_clock::time_point when); // in local time
std::string logTimestamp(const std::tm& when);

} // namespace fenwright::app
