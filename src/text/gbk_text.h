#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Basic searches and edits over GBK text. They step over GBK characters, so an ASCII byte that is the second
// half of a Chinese character never matches, folds or splits. Case-insensitive means ASCII A-Z only.
namespace fenwright::text {

inline constexpr std::size_t kNotFound = std::string_view::npos;

// Byte length of the GBK character starting at index (1 or 2).
std::size_t gbkCharLength(std::string_view text, std::size_t index);
// 0-based index of the first occurrence of marker at or after from (a character start), or kNotFound.
std::size_t findText(std::string_view text, std::string_view marker, std::size_t from = 0, bool ignoreCase = false);
// 0-based index of the last occurrence of marker, or kNotFound.
std::size_t findLastText(std::string_view text, std::string_view marker, bool ignoreCase = false);
// Whether marker occurs in text.
bool containsText(std::string_view text, std::string_view marker, bool ignoreCase = false);
// Every occurrence of from replaced by to, left to right, without rescanning replaced text.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to, bool ignoreCase = false);
// ASCII blanks and full-width blanks (A1 A1) removed at both ends; line breaks and tabs stay.
std::string trimBlanks(std::string_view text);
// One piece per separator (empty middle pieces kept), then the rest only when not empty; empty text gives none.
std::vector<std::string> splitText(std::string_view text, std::string_view separator);
// ASCII A-Z lowered; Chinese characters untouched.
std::string asciiLower(std::string_view text);

} // namespace fenwright::text
