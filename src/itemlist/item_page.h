#pragma once

#include <string>
#include <string_view>

namespace fenwright::itemlist {

// The item id of an item page, from the first of its four marker forms that gives one; untrimmed.
std::string itemIdOf(std::string_view pageText);
// The title of an item page, from "<title>" or else "<title >"; untrimmed.
std::string itemTitleOf(std::string_view pageText);

} // namespace fenwright::itemlist
