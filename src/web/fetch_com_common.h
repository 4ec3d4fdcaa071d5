#pragma once

#include "web/transport_request.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the request-object operations (fetchPageCom, fetchPageComBasic, WinHttpClient) share: a header set where
// a name set again replaces the earlier value, per-phase time-outs, and the header text they report.
namespace fenwright::web {

inline constexpr std::string_view kComAgent = "Mozilla/4.0 (compatible; Win32; WinHttp.WinHttpRequest.5)";

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Sets name to value (blanks trimmed), replacing a header of the same name (ignoring case) in its place.
void setHeader(HeaderList& headers, std::string_view name, std::string_view value);
// "Name: value" lines in order.
std::vector<std::string> headerListLines(const HeaderList& headers);
// Resolve/connect and send/receive limits of one phase each; 0 keeps the request object's own defaults
// (60 s to connect, 30 s without data).
void setPhaseTimeouts(TransportRequest& transport, int milliseconds);
// The whole exchange's deadline for phase limits: connecting, then sending, then receiving, each at most its
// limit, so a server that trickles bytes cannot hold the request past their sum.
std::chrono::milliseconds overallLimit(const TransportRequest& transport);
// The exchange every request object starts from: address, verb, body, the object's agent and its proxy
// (used for https too; credentials only when a proxy user is given).
TransportRequest comObjectTransport(std::string url, std::string verb, std::string body, bool sendBody,
                                    const std::string& proxy, const std::string& proxyUser,
                                    const std::string& proxyPassword);
// The response's header lines without the status line, each ending in CR LF.
std::string responseHeaderText(std::string_view headerBlock);

} // namespace fenwright::web
