#pragma once

#include <string>

namespace fenwright::media {

// The form the publish page submits for a new item, GBK, ending in an empty "_tb_token_=" field; the publish
// service answers it with a provisional "itemId=…&catId" pair.
std::string publishFormText();

} // namespace fenwright::media
