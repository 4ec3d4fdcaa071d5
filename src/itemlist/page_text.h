#pragma once

#include <string>
#include <string_view>

namespace fenwright::itemlist {

class PageSource;

// A body as text: every zero byte made a blank, the bytes taken as GBK.
std::string bodyText(std::string_view body);
// A fetched page as GBK text: bodyText, converted from UTF-8 unless it declares a GBK charset.
std::string pageText(std::string_view body);
// A listing page's text: pageText, replaced by the asynchronous search result it refers to, if any.
std::string listingPageText(std::string_view body, std::string_view shopHost, PageSource& pages);

} // namespace fenwright::itemlist
