#pragma once

#include <cstddef>
#include <string>

namespace fenwright::testsupport {

// How often `part` stands in `text`, overlapping places counted too: a log line's count, a package's addresses.
inline std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace fenwright::testsupport
