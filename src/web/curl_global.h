#pragma once

// libcurl's process-wide set-up, done once before the first handle is made (thread-safe).
namespace fenwright::web {

void ensureCurlGlobal();

} // namespace fenwright::web
