#pragma once

#include <string_view>

namespace fenwright::cli {

inline constexpr int kExitRan = 0;
inline constexpr int kExitFailed = 1; // the command ran but could not write its result
inline constexpr int kExitUsage = 2;  // bad usage or an unreadable file

// One line on standard error, "fenwright-cli: " + the UTF-8 message.
void printError(std::string_view utf8Message);
// One line on standard error from GBK text.
void printGbkError(std::string_view gbkMessage);
// One line on standard output from GBK text.
void printGbkLine(std::string_view gbkText);

} // namespace fenwright::cli
