#include "app/net_settings.h"

#include "app/profile_file.h"
#include "app/profile_lines.h"

#include <charconv>

namespace fenwright::app {

namespace {

bool isResolveEntry(std::string_view entry) {
    const std::size_t first = entry.find(':');
    if (first == std::string_view::npos || first == 0) {
        return false;
    }
    const std::size_t second = entry.find(':', first + 1);
    if (second == std::string_view::npos || second + 1 == entry.size()) {
        return false;
    }
    const std::string_view port = entry.substr(first + 1, second - first - 1);
    int number = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    return error == std::errc() && end == port.data() + port.size() && number >= 1 && number <= 65535;
}

} // namespace

NetSettings loadNetSettings(const ProfileFile& file) {
    NetSettings settings;
    settings.caFile = file.readString(kNetSection, "caFile", "");
    const std::string resolve = file.readString(kNetSection, "resolve", "");
    std::string_view rest = resolve;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view entry = trimProfileBlanks(rest.substr(0, comma));
        if (isResolveEntry(entry)) {
            settings.resolve.emplace_back(entry);
        }
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    return settings;
}

} // namespace fenwright::app
