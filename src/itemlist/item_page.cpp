#include "itemlist/item_page.h"

#include "web/gbk_text.h"
#include "web/markers.h"

#include <array>
#include <utility>

namespace fenwright::itemlist {

namespace {
const std::array<std::pair<const char*, const char*>, 4> kItemIdMarkers{{
    {"itemId:\"", "\","},
    {"itemId:'", "',"},
    {"item_id\" value=\"", "\"/>"},
    {"J_itemId\" value='", "'/>"},
}};
}

std::string itemIdOf(std::string_view pageText) {
    for (const auto& [start, end] : kItemIdMarkers) {
        std::string id = web::textBetween(pageText, start, end);
        if (!web::trimBlanks(id).empty()) {
            return id;
        }
    }
    return {};
}

std::string itemTitleOf(std::string_view pageText) {
    std::string title = web::textBetween(pageText, "<title>", "</title>");
    if (title.empty()) {
        title = web::textBetween(pageText, "<title >", "</title>");
    }
    return title;
}

} // namespace fenwright::itemlist
