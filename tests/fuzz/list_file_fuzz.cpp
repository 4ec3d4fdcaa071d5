// The list file reader on any bytes: rows come out whole, and what it writes back reads again.
#include "itemlist/list_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto rows = fenwright::itemlist::parseListText(text);
    const std::string written = fenwright::itemlist::listFileText(rows);
    // a second round may only lose rows that do not survive the format, never make new ones
    if (fenwright::itemlist::parseListText(written).size() > rows.size()) {
        std::abort();
    }
    return 0;
}
