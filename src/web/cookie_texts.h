#pragma once

#include <string>
#include <string_view>
#include <vector>

// The cookie texts each operation reads out of a response's header lines.
namespace fenwright::web {

// fetchPage: each cookie followed by ";" and run together: "a=1;b=2;" (empty values kept: "c=;").
std::string pageCookieText(std::string_view headerBlock);
// fetchPageEx: cookies with a value joined by "; ": "a=1; b=2".
std::string pageExCookieText(std::string_view headerBlock);
// fetchPageCom: each cookie followed by "; ": "a=1; b=2; ".
std::string comCookieText(std::string_view headerText);
// fetchPageComBasic: cookies with a value appended to text, "; " between pieces.
void appendBasicCookieText(std::string& text, std::string_view headerText);
// The text after "Set-Cookie:" of every Set-Cookie line, for storing in the jar.
std::vector<std::string> setCookieValues(std::string_view headerBlock);

} // namespace fenwright::web
