/*
 * Reads a leading decimal number by scanning the longest run of sign, digits, point and digits by
 * hand, then passing only that span to std::from_chars, so any trailing text never makes the parse
 * fail.
 */
#include "itemlist/number_text.h"

#include "text/gbk_text.h"

#include <cctype>
#include <charconv>
#include <string>

namespace fenwright::itemlist {

double numberFromText(std::string_view text) {
    std::string trimmed = text::trimBlanks(text);
    std::string_view rest = trimmed;
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    std::size_t end = 0;
    while (end < rest.size() && std::isdigit(static_cast<unsigned char>(rest[end]))) {
        ++end;
    }
    if (end < rest.size() && rest[end] == '.') {
        ++end;
        while (end < rest.size() && std::isdigit(static_cast<unsigned char>(rest[end]))) {
            ++end;
        }
    }
    double value = 0;
    // The sign was already stripped, so from_chars sees digits only; a span with no digits fails
    // and gives 0, e.g. "abc" → 0, "+-5" → 0, "-3.5元" → -3.5.
    std::from_chars_result parsed = std::from_chars(rest.data(), rest.data() + end, value, std::chars_format::fixed);
    if (parsed.ec != std::errc()) {
        return 0;
    }
    return negative ? -value : value;
}

} // namespace fenwright::itemlist
