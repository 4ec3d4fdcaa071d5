/*
 * Turns bytes and clock readings into text. hexText writes two digits per byte from the alphabet
 * it is given, which lets md5Text use lower case and bytesToHex upper case. unixTimeText turns a
 * LocalDateTime from the given clock into epoch seconds or milliseconds, reading the wall time as
 * UTC+8.
 */
#include "web/digest.h"

#include <chrono>
#include <ctime>
#include <openssl/evp.h>

namespace fenwright::web {
namespace {

constexpr long long kBeijingOffsetSeconds = 8 * 3600;

std::string hexText(const unsigned char* bytes, std::size_t size, const char* digits) {
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High nibble first: byte 0x3C gives "3c" with the lower-case alphabet.
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

} // namespace

LocalDateTime localNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto millisecond =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return {local.tm_year + 1900,         local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
            static_cast<int>(millisecond)};
}

std::string md5Text(std::string_view text, bool middle) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr) != 1) {
        return {};
    }
    const std::string hex = hexText(digest, size, "0123456789abcdef");
    // substr(8, 16) keeps zero-based characters 8 to 23, the middle 16 of the 32.
    return middle ? hex.substr(8, 16) : hex;
}

std::string bytesToHex(std::string_view bytes) {
    return hexText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "0123456789ABCDEF");
}

std::string unixTimeText(bool seconds, const LocalClock& clock) {
    using namespace std::chrono;
    const LocalDateTime now = clock();
    const sys_days date{year{now.year} / month{static_cast<unsigned>(now.month)} / day{static_cast<unsigned>(now.day)}};
    // Days since 1970 times 86400, plus the time of day, less eight hours: 1970-01-01 08:00:00
    // gives 0.
    const long long wallSeconds = date.time_since_epoch().count() * 86400LL + now.hour * 3600LL + now.minute * 60LL +
                                  now.second - kBeijingOffsetSeconds;
    // In milliseconds, second 5 with 250 ms gives 5250.
    return std::to_string(seconds ? wallSeconds : wallSeconds * 1000 + now.millisecond);
}

} // namespace fenwright::web
