#pragma once

#include "marketsim/server.h"

#include <optional>
#include <string>
#include <string_view>

// Request heads taken apart and responses put together byte by byte, so that tests see exactly what went over
// the wire (header order, repeated lines, oversized blocks, cut-off bodies).
namespace marketsim {

// What the connection needs to know about a request beyond the recorded text.
struct RequestHead {
    RecordedRequest recorded; // everything but the body
    std::string version;      // "HTTP/1.1"
    std::string path;         // target without query; the path of an absolute-form target
    std::string query;        // text after '?', without it
    bool keepAlive = true;
    bool chunked = false;
    bool expectContinue = false;
    std::size_t contentLength = 0;
};

// Parses a header block (request line and header lines, without the blank line that ends it);
// nullopt when the request line is malformed.
std::optional<RequestHead> parseRequestHead(std::string_view block, bool tls);

// Value of the first header line with this name (case-insensitive), blanks trimmed; nullopt when absent.
std::optional<std::string> headerValue(const std::vector<std::string>& lines, std::string_view name);

// The bytes of a response, and how many of them to send before closing (all of them unless truncated).
struct RenderedResponse {
    std::string bytes;
    std::size_t sendLength = 0;
    bool closeAfter = false;
};

// Status line, the canned headers in order, Content-Length, Connection, filler lines, body (gzip on request).
RenderedResponse renderResponse(const CannedResponse& response, bool keepAlive, bool headRequest);

// The gzip stream (RFC 1952) of the bytes.
std::string gzipBytes(std::string_view bytes);

// "OK", "Not Found", ... for the status codes the simulator uses; "Status" for others.
const char* reasonPhrase(int status);

} // namespace marketsim
