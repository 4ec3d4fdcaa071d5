#pragma once

#include <string>
#include <string_view>

namespace fenwright::text {

// Whether a page declares a GBK charset ("charset=gbk", quoted or not, in any letter case).
bool declaresGbkCharset(std::string_view bytes);
// A fetched page as GBK text: zero bytes made blanks, then decoded from UTF-8 unless the page declares GBK.
std::string pageTextFromBody(std::string_view body);

} // namespace fenwright::text
