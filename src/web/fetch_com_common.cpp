/*
 * Shared pieces for the request-object fetches, all working on one TransportRequest or its header
 * list. comObjectTransport builds the base request, setHeader and headerListLines turn a
 * case-insensitive header set into lines, and setPhaseTimeouts fixes per-phase limits that
 * overallLimit then adds into one deadline for the whole exchange. responseHeaderText reduces the
 * reply's header block to the lines callers report and search.
 */
#include "web/fetch_com_common.h"

#include "text/gbk_text.h"

#include <algorithm>

namespace fenwright::web {
namespace {

constexpr std::chrono::milliseconds kDefaultConnect{60000};
constexpr std::chrono::milliseconds kDefaultReceive{30000};

} // namespace

// Matching ignores case, but a replaced header keeps its first spelling and its place. For
// example, [("Accept","x")] with setHeader(" accept ", "y") gives [("Accept","y")]. A name that
// trims to nothing is ignored.
void setHeader(HeaderList& headers, std::string_view name, std::string_view value) {
    std::string trimmedName = text::trimBlanks(name);
    if (trimmedName.empty()) {
        return;
    }
    const std::string lowered = text::asciiLower(trimmedName);
    auto found = std::find_if(headers.begin(), headers.end(),
                              [&](const auto& header) { return text::asciiLower(header.first) == lowered; });
    if (found != headers.end()) {
        found->second = text::trimBlanks(value);
    } else {
        headers.emplace_back(std::move(trimmedName), text::trimBlanks(value));
    }
}

std::vector<std::string> headerListLines(const HeaderList& headers) {
    std::vector<std::string> lines;
    for (const auto& [name, value] : headers) {
        // a line break inside a value would start a header of its own
        if (value.find_first_of("\r\n") == std::string::npos) {
            lines.push_back(name + ": " + value);
        }
    }
    return lines;
}

// A positive value sets both phases to the same limit, so 15000 gives 15 s each. Zero or a
// negative value falls back to 60 s to connect and 30 s without data.
void setPhaseTimeouts(TransportRequest& transport, int milliseconds) {
    transport.connectTimeout = milliseconds > 0 ? std::chrono::milliseconds(milliseconds) : kDefaultConnect;
    transport.stallTimeout = milliseconds > 0 ? std::chrono::milliseconds(milliseconds) : kDefaultReceive;
}

// The stall limit counts twice, once for sending and once for receiving. 15 s phases give 15 +
// 2×15 = 45 s, and the defaults give 60 + 60 = 120 s.
std::chrono::milliseconds overallLimit(const TransportRequest& transport) {
    return transport.connectTimeout + 2 * transport.stallTimeout;
}

TransportRequest comObjectTransport(std::string url, std::string verb, std::string body, bool sendBody,
                                    const std::string& proxy, const std::string& proxyUser,
                                    const std::string& proxyPassword) {
    TransportRequest transport;
    transport.url = std::move(url);
    transport.verb = std::move(verb);
    transport.body = std::move(body);
    transport.sendBody = sendBody;
    transport.agent = std::string(kComAgent);
    transport.proxy = proxy;
    // The proxy is always applied to https addresses as well.
    transport.proxyForHttps = true;
    // A password given without a proxy user is dropped.
    if (!proxyUser.empty()) {
        transport.proxyUser = proxyUser;
        transport.proxyPassword = proxyPassword;
    }
    return transport;
}

std::string responseHeaderText(std::string_view headerBlock) {
    std::string text;
    for (const std::string& line : text::splitText(headerBlock, "\r\n")) {
        // Every line starting with "HTTP/" is removed, so no status line in the block survives,
        // along with the blank lines.
        if (!line.empty() && !line.starts_with("HTTP/")) {
            text.append(line).append("\r\n");
        }
    }
    return text;
}

} // namespace fenwright::web
