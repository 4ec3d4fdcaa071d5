#pragma once

#include <string>
#include <string_view>

namespace fenwright::text {

// Decodes GBK text the way a JScript single-quoted string literal followed by unescape() does: backslash escapes,
// then %xx and %uXXXX (\uXXXX counts as %uXXXX). A line break that is not CR LF makes the literal invalid and the
// result empty; a ’ in the input comes back as '.
std::string jsUnescape(std::string_view text);

} // namespace fenwright::text
