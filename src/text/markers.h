#pragma once

#include "text/gbk_text.h"

#include <string>
#include <string_view>
#include <vector>

// Marker searches that take pages apart. Texts are GBK; a search that finds nothing gives empty text.
namespace fenwright::text {

// Text after the first startMarker up to the first endMarker after it; "#引号" in a marker stands for a double
// quote. Ignores ASCII case unless caseSensitive.
std::string textBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                        bool caseSensitive = false);
// Text before the first occurrence of marker.
std::string textBefore(std::string_view text, std::string_view marker);
// Like textBetween without "#引号" and case-sensitive; an empty left marker means from the start, an empty right
// marker means to the end.
std::string sliceBetween(std::string_view text, std::string_view leftMarker, std::string_view rightMarker);
// Text after the last occurrence of marker.
std::string textAfterLast(std::string_view text, std::string_view marker, bool ignoreCase = false);
// Fills list with every text between leftMarker and rightMarker (ignoring case, not across line breaks) and
// returns how many. Markers are patterns with only ?, * and + escaped, so "." matches any character.
int textBetweenAll(std::string_view text, std::string_view leftMarker, std::string_view rightMarker,
                   std::vector<std::string>& list);
// Text without one leading and one trailing CR LF and without empty or blank-only lines.
std::string removeBlankLines(std::string_view text);

} // namespace fenwright::text
