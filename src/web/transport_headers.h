#pragma once

#include <string>
#include <string_view>
#include <vector>

// The default header completion of the two worker transports. Every default line is appended to the end of
// the caller's text as it is, without a line break before it.
namespace fenwright::web {

inline constexpr std::string_view kPageAgent =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727; .NET CLR 3.0.04506.648; .NET CLR "
    "3.5.21022)";
inline constexpr std::string_view kPageExAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// fetchPage: the value of the caller's "User-Agent:" line, else kPageAgent.
std::string pageAgent(std::string_view headers);
// fetchPage: Accept, Referer (or the "RefererNo" marker removed), Accept-Language, then for a GET the Cookie
// text, for a POST with a body Content-Type, Content-Length and the Cookie text.
std::string completePageHeaders(std::string headers, std::string_view address, bool post, std::string_view body,
                                std::string_view cookies);
// fetchPageEx: Accept, Referer, Accept-Language, then for a POST with a body Content-Type and Content-Length.
std::string completePageExHeaders(std::string headers, std::string_view address, bool postWithBody,
                                  std::size_t bodyLength);
// A verb with its ASCII letters in upper case, for comparing verbs.
std::string upperVerb(std::string_view verb);
// The non-empty lines of a header text, split at line breaks.
std::vector<std::string> headerTextLines(std::string_view headers);

} // namespace fenwright::web
