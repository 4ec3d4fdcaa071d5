#pragma once

#include <string>
#include <string_view>

// Cookie texts: the name=value lists that requests carry, and how they are merged with the cookie jar.
namespace fenwright::web {

// The host of an address without port, cut to its last two dot-separated labels.
std::string siteDomain(std::string_view address);
// All cookies the jar holds for "http://" + domain, as "a=1; b=2".
std::string storedCookies(std::string_view domain);
// Merges the pairs of added into base (a pair of the same name is replaced, a new one appended); both are
// rewritten trimmed with a final ";"; base ends up as "a=1; b=3;" without pairs of empty value.
void mergeCookies(std::string& base, std::string& added);
// Stores every name=value piece of cookieText in the jar for domain and its subdomains.
void storeCookies(std::string_view domain, std::string_view cookieText);
// The jar's cookies for "http://" + address (HttpOnly ones included); with a name only "name=value", or empty.
std::string browserCookies(std::string_view address, std::string_view name = {});
// The pieces of second, then those of first whose names are new; no "=deleted" pieces, no duplicates.
std::string combineCookieTexts(std::string_view first, std::string_view second);
// "name=value" (or the bare value) of the named cookie in cookieText, ignoring case; empty when absent.
std::string cookieValue(std::string_view cookieText, std::string_view name, bool valueOnly = false);

} // namespace fenwright::web
