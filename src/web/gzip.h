#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace fenwright::web {

// The decompressed bytes of one gzip stream; input that is not gzip yields what was decoded before the error.
// Decoding stops once maxBytes are out (the result is then cut there).
std::string gunzipBytes(std::string_view bytes, std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

struct GunzipResult {
    std::string bytes;  // as gunzipBytes gives them
    bool whole = false; // the stream reached its end and trailer within maxBytes: nothing was cut short or cut off
};
// gunzipBytes, also telling whether the stream was whole.
GunzipResult gunzip(std::string_view bytes, std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

} // namespace fenwright::web
