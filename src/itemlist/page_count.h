#pragma once

#include <string>
#include <string_view>

namespace fenwright::itemlist {

// The pager text of a listing page ("1/35"), from the first of its known forms that is present.
std::string pagerText(std::string_view pageText);
// The number of listing pages: the part of the pager text after its last "/". 0 when there is no pager or
// it is not a positive number.
int pageCount(std::string_view pageText);

} // namespace fenwright::itemlist
