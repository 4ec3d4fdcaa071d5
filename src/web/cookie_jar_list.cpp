/*
 * Builds the texts handed to libcurl's cookie list and reads its listed lines back.
 * netscapeCookieLine and setCookieCommand produce input, and an empty result from either means the
 * cookie is not stored. matchingCookieText filters the listed Netscape lines by expiry, secure
 * flag, domain and path, and joins the matches as a Cookie header value.
 */
#include "web/cookie_jar_list.h"

#include "text/gbk_text.h"

#include <cstdlib>
#include <ctime>
#include <vector>

namespace fenwright::web {
namespace {

constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";
constexpr std::string_view kSetCookiePrefix = "set-cookie:";

// A TAB would split a Netscape line, CR or LF would end it, and ";" would split a pair in a Cookie
// header.
bool fitsCookieField(std::string_view text) {
    return text.find_first_of("\t\r\n;") == std::string_view::npos;
}

// Leading dots are dropped and the domain is lowered; host is compared as given. With tail
// matching, ".example.com" matches "shop.example.com" but not "badexample.com", since the
// character before the match must be a dot.
bool domainMatches(std::string_view cookieDomain, bool tailMatch, std::string_view host) {
    while (!cookieDomain.empty() && cookieDomain.front() == '.') {
        cookieDomain.remove_prefix(1);
    }
    const std::string domain = text::asciiLower(cookieDomain);
    if (host == domain) {
        return true;
    }
    return tailMatch && host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] == '.';
}

bool pathMatches(std::string_view cookiePath, std::string_view requestPath) {
    // Any query is cut off before comparing.
    requestPath = requestPath.substr(0, requestPath.find('?'));
    if (cookiePath.empty() || cookiePath == "/") {
        return true;
    }
    if (!requestPath.starts_with(cookiePath)) {
        return false;
    }
    // "/shop" matches "/shop" and "/shop/cart" but not "/shopping"; "/shop/" also matches
    // "/shop/x".
    return requestPath.size() == cookiePath.size() || cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

} // namespace

std::string netscapeCookieLine(std::string_view name, std::string_view value, std::string_view domain,
                               std::string_view path, bool httpOnly, bool secure, std::int64_t expiry) {
    // An "=" in the name would move the name/value split when the cookie is read back.
    if (name.empty() || name.find('=') != std::string_view::npos || !fitsCookieField(name) || !fitsCookieField(value) ||
        domain.empty() || !fitsCookieField(domain) || !fitsCookieField(path)) {
        return {};
    }
    std::string line = httpOnly ? std::string(kHttpOnlyPrefix) : std::string();
    // A leading dot alone sets the include-subdomains flag.
    line.append(domain).append(domain.front() == '.' ? "\tTRUE\t" : "\tFALSE\t");
    line.append(path.empty() ? "/" : path).append(secure ? "\tTRUE\t" : "\tFALSE\t");
    line.append(std::to_string(expiry)).append("\t").append(name).append("\t").append(value);
    return line;
}

std::string setCookieCommand(std::string_view host, std::string_view line) {
    // The prefix is matched ignoring case; the blanks after it are trimmed next.
    if (startsWithNoCase(line, kSetCookiePrefix)) {
        line.remove_prefix(kSetCookiePrefix.size());
    }
    std::string cookie = text::trimBlanks(line);
    // No "=" means no name=value pair; an embedded CR or LF is refused.
    if (cookie.empty() || cookie.find('=') == std::string::npos || cookie.find_first_of("\r\n") != std::string::npos) {
        return {};
    }
    bool hasDomain = false;
    for (const std::string& piece : text::splitText(cookie, ";")) {
        // The domain attribute is found in any ";"-separated piece, ignoring case and blanks.
        hasDomain = hasDomain || startsWithNoCase(text::trimBlanks(piece), "domain=");
    }
    // libcurl sends a cookie stored without a domain to every host, so it always gets the answering host
    if (!hasDomain && !host.empty()) {
        // With an empty host, the cookie goes in without a domain.
        cookie.append("; domain=").append(host);
    }
    return "Set-Cookie: " + cookie;
}

std::string matchingCookieText(std::string_view listedLines, const AddressParts& address, bool includeHttpOnly) {
    std::string text;
    // Read once, so every line is judged against the same moment.
    const std::int64_t now = std::time(nullptr);
    for (std::string_view line : text::splitText(listedLines, "\n")) {
        const bool httpOnly = line.starts_with(kHttpOnlyPrefix);
        if (httpOnly) {
            line.remove_prefix(kHttpOnlyPrefix.size());
        }
        std::vector<std::string> fields = text::splitText(line, "\t");
        if (fields.size() == 6) {
            fields.emplace_back(); // a cookie with an empty value lists no last field
        }
        if (fields.size() < 7 || (httpOnly && !includeHttpOnly)) {
            continue;
        }
        // Expiry 0 is a session cookie and never expires here; a cookie expiring exactly now is
        // still sent.
        const std::int64_t expiry = std::atoll(fields[4].c_str());
        // A secure cookie matches only an https address.
        if ((expiry != 0 && expiry < now) || (fields[3] == "TRUE" && address.scheme != "https") ||
            !domainMatches(fields[0], fields[1] == "TRUE", address.host) || !pathMatches(fields[2], address.path)) {
            continue;
        }
        text.append(text.empty() ? "" : "; ").append(fields[5]).append("=").append(fields[6]);
    }
    return text;
}

} // namespace fenwright::web
