#pragma once

#include <string_view>

// Everything the command line shows goes out through these: the texts are GBK like the rest of the program and
// are converted to the terminal's UTF-8 here, and only here.
namespace fenwright::cli {

inline constexpr int kExitRan = 0;
inline constexpr int kExitFailed = 1;  // the command ran but could not write its result
inline constexpr int kExitUsage = 2;   // bad usage or an unreadable file
inline constexpr int kExitBlocked = 3; // the marketplace kept blocking the job; its journal stays for --resume

// One line on standard error: "fenwright-cli: " and the message.
void printError(std::string_view gbkMessage);
// One line on standard output.
void printLine(std::string_view gbkText);
// Text on standard output as it is (a usage text that ends its own lines).
void printText(std::string_view gbkText);
// A question on standard error, without a line end, shown at once.
void printPrompt(std::string_view gbkText);

} // namespace fenwright::cli
