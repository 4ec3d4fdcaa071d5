/*
 * Splits a multipart request body into named parts. multipartBoundary checks the Content-Type's
 * media type and takes the boundary from its first parameter; parseMultipart walks the body from
 * boundary to boundary and hands each block to parsePart; partContent picks a part by name.
 * Parsing is all-or-nothing: a block without its blank line, or a boundary followed by neither
 * "--" nor CR LF, makes the whole body nullopt. Names and media types are compared with ASCII case
 * ignored, while part values and content are kept exactly as they arrive.
 */
#include "marketsim/multipart.h"

#include <algorithm>
#include <cctype>

namespace marketsim {
namespace {

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// Strips only blanks and tabs from both ends; other whitespace stays.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The quoted value of `key="..."` in a Content-Disposition line; empty when absent.
std::string dispositionValue(std::string_view line, std::string_view key) {
    // The marker needs "; " before the key, so looking for name does not match inside filename: in
    // `form-data; name="f"; filename="a.jpg"` the name marker finds only "f". A parameter written
    // without the blank after the semicolon, or an unquoted value, gives empty.
    const std::string marker = std::string("; ") + std::string(key) + "=\"";
    std::size_t at = line.find(marker);
    if (at == std::string_view::npos) {
        return {};
    }
    at += marker.size();
    const std::size_t end = line.find('"', at);
    // A value with no closing quote also gives empty.
    return end == std::string_view::npos ? std::string() : std::string(line.substr(at, end - at));
}

// block runs from just after a boundary line's CR LF to just before the next separator. Headers
// end at the first blank line, and everything after it, including further CR LF pairs, is the
// content.
std::optional<MultipartPart> parsePart(std::string_view block) {
    const std::size_t blank = block.find("\r\n\r\n");
    if (blank == std::string_view::npos) {
        return std::nullopt;
    }
    MultipartPart part;
    std::string_view headers = block.substr(0, blank);
    while (!headers.empty()) {
        // The last header line has no CR LF of its own, so the min makes it run to the end.
        const std::size_t end = std::min(headers.find("\r\n"), headers.size());
        const std::string_view line = headers.substr(0, end);
        // Only Content-Disposition is read, and a later one overwrites an earlier one; every other
        // header is ignored.
        if (lowerAscii(line).rfind("content-disposition:", 0) == 0) {
            part.name = dispositionValue(line, "name");
            part.fileName = dispositionValue(line, "filename");
        }
        // Skips the line and its CR LF; the min stops at the end instead of running past it.
        headers.remove_prefix(std::min(end + 2, headers.size()));
    }
    part.content = std::string(block.substr(blank + 4));
    return part;
}

} // namespace

// "multipart/form-data; boundary=XYZ" with mediaType "multipart/form-data" gives "XYZ". Only the
// first parameter is looked at, and the token runs to the end of the value, so any later parameter
// or quotes stay part of it.
std::optional<std::string> multipartBoundary(std::string_view contentType, std::string_view mediaType) {
    const std::size_t semicolon = contentType.find(';');
    if (semicolon == std::string_view::npos ||
        lowerAscii(trimmed(contentType.substr(0, semicolon))) != lowerAscii(mediaType)) {
        return std::nullopt;
    }
    const std::string_view parameters = trimmed(contentType.substr(semicolon + 1));
    const std::string key = "boundary=";
    // A bare "boundary=" with nothing after it counts as no boundary.
    if (lowerAscii(parameters.substr(0, key.size())) != key || parameters.size() == key.size()) {
        return std::nullopt;
    }
    return std::string(parameters.substr(key.size()));
}

// The body must start with "--B\r\n". Each part ends at "\r\n--B", which is followed either by
// "--" (the end) or by "\r\n" (the next part); text after the closing "--" is ignored. Tracing
// "--B\r\nh\r\n\r\nx\r\n--B--" gives one part with content "x".
std::optional<std::vector<MultipartPart>> parseMultipart(std::string_view body, std::string_view boundary) {
    const std::string opening = "--" + std::string(boundary) + "\r\n";
    const std::string separator = "\r\n--" + std::string(boundary);
    if (body.substr(0, opening.size()) != opening) {
        return std::nullopt;
    }
    std::vector<MultipartPart> parts;
    std::size_t at = opening.size();
    for (;;) {
        const std::size_t end = body.find(separator, at);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        std::optional<MultipartPart> part = parsePart(body.substr(at, end - at));
        if (!part) {
            return std::nullopt;
        }
        parts.push_back(std::move(*part));
        const std::string_view after = body.substr(end + separator.size());
        if (after.substr(0, 2) == "--") {
            return parts;
        }
        if (after.substr(0, 2) != "\r\n") {
            return std::nullopt;
        }
        // Moves past the separator and its CR LF to the start of the next part's headers.
        at = end + separator.size() + 2;
    }
}

// The first part with the name wins, and later duplicates are ignored. File parts match by name
// just like plain fields.
std::optional<std::string> partContent(const std::vector<MultipartPart>& parts, std::string_view name) {
    for (const MultipartPart& part : parts) {
        if (part.name == name) {
            return part.content;
        }
    }
    return std::nullopt;
}

} // namespace marketsim
