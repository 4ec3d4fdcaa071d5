#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace fenwright::web {

// A reading of the local wall clock.
struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};
using LocalClock = std::function<LocalDateTime()>;

// The machine's local wall clock.
LocalDateTime localNow();

// MD5 of the bytes as 32 lower-case hex characters; with middle, only characters 9 to 24.
std::string md5Text(std::string_view text, bool middle = false);
// Two upper-case hex characters per byte.
std::string bytesToHex(std::string_view bytes);
// Unix time in milliseconds (whole seconds with seconds set), reading the local clock as Beijing time.
std::string unixTimeText(bool seconds = false, const LocalClock& clock = localNow);

} // namespace fenwright::web
