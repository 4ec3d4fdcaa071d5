/*
 * Pulls an item id and a page title out of raw item-page text by taking the text between fixed
 * start and end markers.
 */
#include "itemlist/item_page.h"

#include "text/gbk_text.h"
#include "text/markers.h"

#include <array>
#include <utility>

namespace fenwright::itemlist {

namespace {
// Tried in this order; the first whose match is not blank gives the id.
const std::array<std::pair<const char*, const char*>, 4> kItemIdMarkers{{
    {"itemId:\"", "\","},
    {"itemId:'", "',"},
    {"item_id\" value=\"", "\"/>"},
    {"J_itemId\" value='", "'/>"},
}};
}

std::string itemIdOf(std::string_view pageText) {
    for (const auto& [start, end] : kItemIdMarkers) {
        std::string id = text::textBetween(pageText, start, end);
        // Blankness is tested on a trimmed copy, but the id is returned as found.
        if (!text::trimBlanks(id).empty()) {
            return id;
        }
    }
    return {};
}

std::string itemTitleOf(std::string_view pageText) {
    std::string title = text::textBetween(pageText, "<title>", "</title>");
    if (title.empty()) {
        // Tried only when the plain form gives nothing.
        title = text::textBetween(pageText, "<title >", "</title>");
    }
    return title;
}

} // namespace fenwright::itemlist
