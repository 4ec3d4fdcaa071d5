#pragma once

#include <cstdint>
#include <string>

// Text forms the item services answer in: UTF-8 for the mobile service, %uXXXX escapes for the dynamic data.
namespace marketsim {

std::string gbkToUtf8(const std::string& gbk);
// Every non-ASCII character of GBK text as a JavaScript %uXXXX escape.
std::string gbkToJsEscape(const std::string& gbk);
// Cents as "12.50".
std::string centsText(std::int64_t cents);
// MD5 of the bytes as lower-case hex.
std::string md5Hex(const std::string& bytes);
// Percent-decodes a query value ("%20" and "+" give a blank).
std::string percentDecode(const std::string& text);

} // namespace marketsim
