#pragma once

#include <string_view>

namespace fenwright::itemlist {

// A text taken as a number the way the list commands read cells and boxes: blanks skipped, then an
// optional sign, digits and a decimal fraction; whatever follows is ignored; no number at all gives 0.
double numberFromText(std::string_view text);

} // namespace fenwright::itemlist
