#pragma once

#include <string>
#include <string_view>

// Code-page conversions. Inside the program all text is GBK (code page 936); these convert at the edges.
// Every function is safe to call from several threads at once.
namespace fenwright::text {

inline constexpr int kCodePageUtf8 = 65001;
inline constexpr int kCodePageGbk = 936;
inline constexpr int kCodePageBig5 = 950;

// Decodes text in the given code page (65001, 936 or 950) to UTF-16.
std::u16string toWide(std::string_view text, int codePage = kCodePageUtf8);
// Encodes UTF-16 in the given code page; characters it cannot hold become '?'; stops at the first zero unit.
std::string fromWide(std::u16string_view wide, int codePage = kCodePageGbk);

// UTF-8 bytes to GBK text.
std::string utf8ToGbk(std::string_view utf8);
// GBK text to UTF-8 bytes (terminal, file names, Qt).
std::string gbkToUtf8(std::string_view gbk);
// Big5 bytes to GBK; a character GBK cannot hold ends the result there.
std::string big5ToGbk(std::string_view big5);
// GBK text with traditional characters mapped to simplified ones.
std::string toSimplifiedChinese(std::string_view gbk);
// big5ToGbk followed by toSimplifiedChinese.
std::string big5ToSimplifiedGbk(std::string_view big5);

} // namespace fenwright::text
