#pragma once

#include <string>
#include <string_view>

namespace fenwright::media {

// How a double quote is written inside the description fields: doubled, because the fields go into quoted CSV
// fields as they are. Every description pattern that contains a quote is built from this one text.
inline constexpr std::string_view kContentQuote = "\"\"";

// The text with every double quote written as kContentQuote.
std::string withContentQuotes(std::string_view text);

} // namespace fenwright::media
