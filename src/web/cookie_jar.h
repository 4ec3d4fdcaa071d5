#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

typedef void CURLSH;

// The process-wide cookie store shared by every transport and by the embedded browsers: one libcurl share
// (cookies, name lookups, TLS sessions) that every exchange attaches to. Safe to use from any thread.
namespace fenwright::web {

class CookieJar {
public:
    static CookieJar& instance();

    CookieJar(const CookieJar&) = delete;
    CookieJar& operator=(const CookieJar&) = delete;

    // Stores one cookie; a domain beginning with "." also matches its subdomains; expiry 0 is a session cookie
    // (seconds since the epoch otherwise).
    void add(std::string_view name, std::string_view value, std::string_view domain, std::string_view path = "/",
             bool httpOnly = false, bool secure = false, std::int64_t expiry = 0);
    // Stores many cookies, each a netscapeCookieLine, in time linear in their number: stored one at a time, every
    // cookie would make libcurl look through the whole jar for expired ones. Empty lines are left out.
    void addNetscapeLines(const std::vector<std::string>& lines);
    // Stores the cookie of one Set-Cookie line ("Set-Cookie: " optional) as if host had answered it.
    void addSetCookieLine(std::string_view host, std::string_view line);
    // "a=1; b=2": the cookies that a request to address would carry (HttpOnly ones only when asked).
    std::string cookiesFor(std::string_view address, bool includeHttpOnly = true) const;
    // Forgets every cookie.
    void clear();

    // The share each libcurl exchange attaches to.
    CURLSH* share() const { return m_share; }

private:
    CookieJar();
    ~CookieJar();
    void applyListCommand(const std::string& command) const;
    std::string listCookies() const;

    CURLSH* m_share = nullptr;
};

} // namespace fenwright::web
