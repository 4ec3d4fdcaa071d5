/*
 * Completes the header text of the two worker transports by appending each default line only when
 * the caller's text lacks its marker. The finished text is one string of CR LF lines. pageAgent
 * reads the agent back out of such text, and headerTextLines splits it into its non-blank lines.
 */
#include "web/transport_headers.h"

#include "text/gbk_text.h"

namespace fenwright::web {
namespace {

constexpr std::string_view kPageAccept =
    "Accept: image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";
constexpr std::string_view kPageExAccept =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";
constexpr std::string_view kAcceptLanguage = "Accept-Language: zh-cn\r\n";
constexpr std::string_view kFormContentType = "Content-Type: application/x-www-form-urlencoded\r\n";
constexpr std::string_view kRefererNo = "RefererNo";

void appendUnless(std::string& headers, std::string_view marker, std::string_view line) {
    if (!text::containsText(headers, marker, true)) {
        headers.append(line);
    }
}

} // namespace

std::string pageAgent(std::string_view headers) {
    constexpr std::string_view kMarker = "User-Agent:";
    // The value runs from just after the colon to the next CR LF, or to the end of the text, with
    // blanks trimmed: "User-Agent:  X\r\n" gives "X".
    const std::size_t at = text::findText(headers, kMarker, 0, true);
    if (at == text::kNotFound) {
        return std::string(kPageAgent);
    }
    const std::size_t from = at + kMarker.size();
    const std::size_t end = headers.find("\r\n", from);
    return text::trimBlanks(headers.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
}

std::string completePageHeaders(std::string headers, std::string_view address, bool post, std::string_view body,
                                std::string_view cookies) {
    appendUnless(headers, "Accept", kPageAccept);
    // The "RefererNo" marker suppresses the Referer line: only its first occurrence is erased, and
    // no Referer is added.
    if (const std::size_t marker = headers.find(kRefererNo); marker != std::string::npos) {
        headers.erase(marker, kRefererNo.size());
    } else {
        appendUnless(headers, "Referer", "Referer: " + std::string(address) + "\r\n");
    }
    appendUnless(headers, "Accept-Language", kAcceptLanguage);
    // The Cookie line carries a second CR LF, the blank line that closes the block, so it must
    // come last. It is added for a GET, or for a POST with a non-empty body, and only when cookies
    // is non-empty.
    const std::string cookieText = "Cookie: " + std::string(cookies) + "\r\n\r\n";
    if (!post) {
        if (!cookies.empty()) {
            headers += cookieText;
        }
    } else if (!body.empty()) {
        appendUnless(headers, "Content-Type", kFormContentType);
        // Content-Length counts the body's bytes: "a=1&b=2" gives "Content-Length: 7".
        appendUnless(headers, "Content-Length", "Content-Length: " + std::to_string(body.size()) + "\r\n");
        if (!cookies.empty()) {
            headers += cookieText;
        }
    }
    return headers;
}

std::string completePageExHeaders(std::string headers, std::string_view address, bool postWithBody,
                                  std::size_t bodyLength) {
    // These markers include ": ", unlike those of completePageHeaders. Content-Length is appended
    // for every POST with a body, even when the caller's text already has one.
    appendUnless(headers, "Accept: ", kPageExAccept);
    appendUnless(headers, "Referer: ", "Referer: " + std::string(address) + "\r\n");
    appendUnless(headers, "Accept-Language: ", kAcceptLanguage);
    if (postWithBody) {
        appendUnless(headers, "Content-Type: ", kFormContentType);
        headers += "Content-Length: " + std::to_string(bodyLength) + "\r\n";
    }
    return headers;
}

std::string upperVerb(std::string_view verb) {
    std::string upper(verb);
    for (char& c : upper) {
        // Only the ASCII letters a to z change; every other byte, including those of multibyte
        // text, stays as it is.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

std::vector<std::string> headerTextLines(std::string_view headers) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= headers.size()) {
        // CR and LF each end a piece, so "\r\n" leaves an empty piece between them; the blank
        // check drops it. Kept lines are not trimmed.
        const std::size_t end = headers.find_first_of("\r\n", start);
        const std::string_view line = headers.substr(start, end == std::string_view::npos ? end : end - start);
        if (!text::trimBlanks(line).empty()) {
            lines.emplace_back(line);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

} // namespace fenwright::web
