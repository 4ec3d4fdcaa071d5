#pragma once

#include <string>
#include <string_view>

namespace fenwright::text {

// Every match of a Perl-syntax pattern over the GBK bytes replaced ("." crosses line breaks; $1, $2... refer to
// groups). Ignores case unless caseSensitive. A pattern that does not compile gives empty text; a search too
// complex to finish leaves the text unchanged.
std::string replaceByPattern(std::string_view text, std::string_view pattern, std::string_view replacement,
                             bool caseSensitive = false);

} // namespace fenwright::text
