#pragma once

#include "cli/terminal_width.h"
#include "package/package_checks.h"
#include "package/package_document.h"

#include <string>
#include <string_view>
#include <vector>

namespace fenwright::cli {

// GBK text from a package made safe for a terminal: control characters (escape sequences, line breaks) become
// "?", so a hostile title cannot move the cursor or split a line.
std::string printableText(std::string_view gbk);

// `package show`: a header line and one line per record (id, title, price, stock, SKUs, pictures, description
// characters, problems), every line at most width columns wide (a GBK character of two bytes takes two columns).
// The title and problem columns take what the others leave and are cut with "..".
std::vector<std::string> packageTable(const package::PackageDocument& document,
                                      const std::vector<package::Problem>& problems, std::size_t width);

} // namespace fenwright::cli
