#pragma once

#include <memory>
#include <string>

// The trust bundle the transports hand to libcurl: the system's CA certificates followed by the [NET] caFile.
namespace fenwright::web {

// Empty pointer when no caFile is configured (libcurl's own defaults then apply).
std::shared_ptr<const std::string> combinedCaBundle();

} // namespace fenwright::web
