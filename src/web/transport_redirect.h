#pragma once

#include "web/transport_request.h"

#include <optional>
#include <string>

// Redirects are followed hop by hop here rather than inside libcurl, so a POST that turns into a GET also
// loses the body lines of its header text (libcurl would resend them and the server would wait for a body).
namespace fenwright::web {

inline constexpr int kMaxRedirects = 10;

// The request for the next hop, or nullopt when the answer is not a redirect to follow.
std::optional<TransportRequest> redirectedRequest(const TransportRequest& request, long status,
                                                  const std::string& location);

} // namespace fenwright::web
