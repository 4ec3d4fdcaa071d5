#pragma once

#include "web/url_address.h"

#include <cstdint>
#include <string>
#include <string_view>

// The text forms the cookie jar speaks with libcurl: Netscape lines and Set-Cookie commands in, listed
// Netscape lines out.
namespace fenwright::web {

// "[#HttpOnly_]domain<TAB>TRUE|FALSE<TAB>path<TAB>secure<TAB>expiry<TAB>name<TAB>value"; empty for a name or
// value that a cookie cannot carry.
std::string netscapeCookieLine(std::string_view name, std::string_view value, std::string_view domain,
                               std::string_view path, bool httpOnly, bool secure, std::int64_t expiry);
// "Set-Cookie: <cookie>" with "; domain=<host>" added when the line names no domain; empty for a line
// without a cookie.
std::string setCookieCommand(std::string_view host, std::string_view line);
// "a=1; b=2" of the listed cookies that a request to the address would carry.
std::string matchingCookieText(std::string_view listedLines, const AddressParts& address, bool includeHttpOnly);

} // namespace fenwright::web
