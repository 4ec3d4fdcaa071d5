// jsUnescape on any text: %XX and %uXXXX escapes, cut short or malformed.
#include "web/unescape.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fenwright::web::jsUnescape(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
