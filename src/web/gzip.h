#pragma once

#include <string>
#include <string_view>

namespace fenwright::web {

// The decompressed bytes of one gzip stream; input that is not gzip yields what was decoded before the error.
std::string gunzipBytes(std::string_view bytes);

} // namespace fenwright::web
