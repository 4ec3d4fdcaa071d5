// jsUnescape on any text: %XX and %uXXXX escapes, cut short or malformed.
#include "text/unescape.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fenwright::text::jsUnescape(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
