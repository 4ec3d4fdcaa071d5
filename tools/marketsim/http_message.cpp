/*
 * Turns a raw request header block into a RequestHead and turns a CannedResponse into the exact
 * bytes to send. The connection code reads those bytes' sendLength and closeAfter to decide how
 * much to write and whether to hang up. Header lookups are case-insensitive and trim blanks.
 * Response rendering compresses the body before writing headers, so Content-Length counts the gzip
 * bytes. Padding is added last, once every other header line is in place.
 */
#include "marketsim/http_message.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <zlib.h>

namespace marketsim {
namespace {

std::string lowerText(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

bool hasHeader(const CannedResponse& response, std::string_view name) {
    const std::string wanted = lowerText(name);
    return std::any_of(response.headers.begin(), response.headers.end(),
                       [&](const auto& header) { return lowerText(header.first) == wanted; });
}

std::string hostWithoutPort(std::string_view host) {
    const auto colon = host.find(':');
    return lowerText(trimmed(colon == std::string_view::npos ? host : host.substr(0, colon)));
}

// Lines that bring the header block up to the wanted size; each line is at least "X-Fill: a\r\n".
std::string fillerLines(std::size_t missing) {
    // A line is "X-Fill: ", at least one 'a' and CRLF, hence 11 bytes at least. Lines are capped
    // near 4000 bytes each.
    constexpr std::size_t kMinLine = 11;
    constexpr std::size_t kMaxLine = 4000;
    if (missing == 0) {
        return {};
    }
    // A gap smaller than one line is raised to 11, so the block can end up to 10 bytes past the
    // wanted size.
    missing = std::max(missing, kMinLine);
    // For example, missing 8500 gives 3 lines of 2834, 2833 and 2833 bytes, exactly 8500 in all.
    const std::size_t count = (missing + kMaxLine - 1) / kMaxLine;
    std::string lines;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t length = missing / count + (i < missing % count ? 1 : 0);
        lines += "X-Fill: " + std::string(length - 10, 'a') + "\r\n";
    }
    return lines;
}

} // namespace

// Lines without a colon are skipped, and only the first matching line counts.
std::optional<std::string> headerValue(const std::vector<std::string>& lines, std::string_view name) {
    const std::string wanted = lowerText(name);
    for (const auto& line : lines) {
        const auto colon = line.find(':');
        if (colon != std::string::npos && lowerText(trimmed(std::string_view(line).substr(0, colon))) == wanted) {
            return std::string(trimmed(std::string_view(line).substr(colon + 1)));
        }
    }
    return std::nullopt;
}

std::optional<RequestHead> parseRequestHead(std::string_view block, bool tls) {
    RequestHead head;
    head.recorded.tls = tls;
    // Without any CRLF this is npos: the whole block becomes the request line and no header lines
    // are recorded.
    std::size_t lineEnd = block.find("\r\n");
    head.recorded.requestLine = std::string(block.substr(0, lineEnd));
    while (lineEnd != std::string_view::npos) {
        const std::size_t next = lineEnd + 2;
        // The last header line runs to the end of the block, since the blank line that ends it is
        // not included.
        lineEnd = block.find("\r\n", next);
        head.recorded.headerLines.emplace_back(
            block.substr(next, lineEnd == std::string_view::npos ? lineEnd : lineEnd - next));
    }
    const std::string& requestLine = head.recorded.requestLine;
    const auto firstSpace = requestLine.find(' ');
    const auto lastSpace = requestLine.rfind(' ');
    // Needs a non-empty method and at least two spaces, so that method, target and version are all
    // present.
    if (firstSpace == std::string::npos || lastSpace == firstSpace || firstSpace == 0) {
        return std::nullopt;
    }
    head.recorded.method = requestLine.substr(0, firstSpace);
    head.recorded.target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    head.version = requestLine.substr(lastSpace + 1);
    if (head.version.rfind("HTTP/1.", 0) != 0) {
        return std::nullopt;
    }
    const auto& lines = head.recorded.headerLines;
    std::string target = head.recorded.target;
    std::string host = headerValue(lines, "Host").value_or("");
    // a request through a proxy names the whole address in its request line
    if (const auto scheme = target.find("://"); scheme != std::string::npos && target[0] != '/') {
        const auto pathStart = target.find('/', scheme + 3);
        host = target.substr(scheme + 3, pathStart == std::string::npos ? std::string::npos : pathStart - scheme - 3);
        target = pathStart == std::string::npos ? "/" : target.substr(pathStart);
    }
    head.recorded.host = hostWithoutPort(host);
    const auto question = target.find('?');
    head.path = target.substr(0, question);
    head.query = question == std::string::npos ? "" : target.substr(question + 1);

    const std::string connection = lowerText(headerValue(lines, "Connection").value_or(""));
    // HTTP/1.0 keeps the connection only when Connection names keep-alive, while other versions
    // keep it unless it names close; both are substring tests.
    head.keepAlive = head.version == "HTTP/1.0" ? connection.find("keep-alive") != std::string::npos
                                                : connection.find("close") == std::string::npos;
    head.chunked = lowerText(headerValue(lines, "Transfer-Encoding").value_or("")).find("chunked") != std::string::npos;
    head.expectContinue = lowerText(headerValue(lines, "Expect").value_or("")) == "100-continue";
    // Content-Length is ignored under chunked encoding. Otherwise it must be all digits, or the
    // head is rejected, which includes an empty value.
    if (const auto length = headerValue(lines, "Content-Length"); length && !head.chunked) {
        auto [end, error] = std::from_chars(length->data(), length->data() + length->size(), head.contentLength);
        if (error != std::errc{} || end != length->data() + length->size()) {
            return std::nullopt;
        }
    }
    return head;
}

RenderedResponse renderResponse(const CannedResponse& response, bool keepAlive, bool headRequest) {
    const std::string body = response.gzipBody ? gzipBytes(response.body) : response.body;
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
    }
    if (response.gzipBody && !hasHeader(response, "Content-Encoding")) {
        head += "Content-Encoding: gzip\r\n";
    }
    // A HEAD request still announces the full body length even though no body follows.
    if (!hasHeader(response, "Content-Length") && !response.endlessBody) {
        head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    // A cut or endless body can only end by closing, so both force Connection: close whatever the
    // client asked.
    const bool closeAfter = !keepAlive || response.truncateBody || response.endlessBody;
    head += closeAfter ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    // padHeaderBlockTo counts the final blank line, hence the 2. With a gap of 11 or more, the
    // block comes out exactly that long.
    if (response.padHeaderBlockTo > head.size() + 2) {
        head += fillerLines(response.padHeaderBlockTo - head.size() - 2);
    }
    head += "\r\n";
    RenderedResponse rendered;
    rendered.closeAfter = closeAfter;
    rendered.bytes = head;
    if (!headRequest) {
        rendered.bytes += body;
    }
    rendered.sendLength = rendered.bytes.size();
    // Sends half of the body after compression, so a 4096-byte body stops after the head plus 2048
    // bytes.
    if (response.truncateBody && !headRequest) {
        rendered.sendLength = head.size() + body.size() / 2;
    }
    return rendered;
}

std::string gzipBytes(std::string_view bytes) {
    z_stream stream{};
    // 15 window bits plus 16 asks zlib for a gzip wrapper
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("marketsim: deflateInit2 failed");
    }
    // Sized from deflateBound plus slack so that one Z_FINISH call can finish the stream; if it
    // cannot, the result is not Z_STREAM_END and this throws.
    std::string output(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    const int result = deflate(&stream, Z_FINISH);
    // Trimmed and the zlib state freed before the result is checked, so a throw leaves nothing
    // allocated by zlib.
    output.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("marketsim: deflate failed");
    }
    return output;
}

const char* reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    // Unknown codes still get a non-empty reason so the status line stays well formed.
    default:
        return "Status";
    }
}

} // namespace marketsim
