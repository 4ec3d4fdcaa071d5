#include "web/curl_global.h"

#include <curl/curl.h>
#include <mutex>

namespace fenwright::web {

void ensureCurlGlobal() {
    static std::once_flag once;
    // curl_global_init is not thread-safe itself, so it runs exactly once before any handle exists
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace fenwright::web
