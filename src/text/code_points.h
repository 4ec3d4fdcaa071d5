#pragma once

#include <string>
#include <string_view>

// GBK text as Unicode code points and back: the form the pattern classes match over.
namespace fenwright::text {

std::u32string gbkToCodePoints(std::string_view gbk);
std::string codePointsToGbk(std::u32string_view text);

} // namespace fenwright::text
