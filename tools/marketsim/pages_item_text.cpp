/*
 * Converts text between GBK and UTF-8 through ICU's windows-936-2000 converter, and formats prices
 * and item page addresses. Both conversion directions share one helper that converts in a single
 * ICU call.
 */
#include "marketsim/pages_item_text.h"

#include <unicode/ucnv.h>
#include <vector>

namespace marketsim {
namespace {

// Empty input returns empty without calling ICU, and any ICU failure also returns an empty string
// rather than partial text.
std::string convert(const char* to, const char* from, const std::string& text) {
    if (text.empty()) {
        return {};
    }
    UErrorCode status = U_ZERO_ERROR;
    // Leaves room for four output bytes per input byte plus 16; a result that does not fit makes
    // ICU report failure, so the caller gets an empty string.
    std::vector<char> out(text.size() * 4 + 16);
    const int32_t length = ucnv_convert(to, from, out.data(), static_cast<int32_t>(out.size()), text.data(),
                                        static_cast<int32_t>(text.size()), &status);
    return U_FAILURE(status) ? std::string() : std::string(out.data(), static_cast<std::size_t>(length));
}

} // namespace

std::string gbkAsUtf8(const std::string& gbk) {
    return convert("UTF-8", "windows-936-2000", gbk);
}

std::string utf8AsGbk(const std::string& utf8) {
    return convert("windows-936-2000", "UTF-8", utf8);
}

std::string priceText(std::int64_t cents) {
    // Meant for non-negative cents: 1205 gives fraction "5", which is padded to "05", so the
    // result is "12.05"; 1250 gives "12.50".
    const std::string fraction = std::to_string(cents % 100);
    return std::to_string(cents / 100) + "." + (fraction.size() == 1 ? "0" : "") + fraction;
}

std::string itemPageUrl(const std::string& hostBase, std::uint64_t itemId) {
    return hostBase + "/item.htm?id=" + std::to_string(itemId);
}

} // namespace marketsim
