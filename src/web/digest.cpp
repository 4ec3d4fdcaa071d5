#include "web/digest.h"

#include <ctime>
#include <memory>
#include <openssl/evp.h>
#include <time.h>

namespace fenwright::web {
namespace {

constexpr long long kBeijingOffsetSeconds = 8 * 3600;

std::string hexText(const unsigned char* bytes, std::size_t size, const char* digits) {
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

// Days from 1970-01-01 to a proleptic Gregorian date (Howard Hinnant's days_from_civil).
long long daysSinceEpoch(int year, int month, int day) {
    const long long y = month <= 2 ? year - 1 : year;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yearOfEra = y - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

LocalDateTime localNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(now.tv_nsec / 1000000)};
}

std::string md5Text(std::string_view text, bool middle) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr) != 1) {
        return {};
    }
    const std::string hex = hexText(digest, size, "0123456789abcdef");
    return middle ? hex.substr(8, 16) : hex;
}

std::string bytesToHex(std::string_view bytes) {
    return hexText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "0123456789ABCDEF");
}

std::string unixTimeText(bool seconds, const LocalClock& clock) {
    const LocalDateTime now = clock();
    // <chrono> is avoided: its unit names do not survive the GBK execution character set.
    const long long wallSeconds = daysSinceEpoch(now.year, now.month, now.day) * 86400 + now.hour * 3600LL +
                                  now.minute * 60LL + now.second - kBeijingOffsetSeconds;
    return std::to_string(seconds ? wallSeconds : wallSeconds * 1000 + now.millisecond);
}

} // namespace fenwright::web
