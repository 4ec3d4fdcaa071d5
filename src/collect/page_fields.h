#pragma once

#include "collect/item_work.h"
#include "model/item_record.h"

#include <string>
#include <string_view>

// The basic fields of an item read from its page text and the two secondary documents. Texts are GBK.
namespace fenwright::collect {

// The item source's answer as page text: zero bytes become blanks, and a page that does not declare GBK is
// taken as UTF-8 and converted.
std::string pageTextFromBytes(std::string bytes);

// The title from "<title>…-淘宝网</title>", else from the "title":"…" data after the first 4999 bytes, with
// the page's entities decoded ("&quot;" becomes one double quote: the package writer alone escapes).
std::string extractTitle(std::string_view pageText);
std::string decodeTitleEntities(std::string title);

std::string extractCid(std::string_view pageText);
// Whether the page holds any of the markers the basic fields are read from; a page without one holds no item.
bool pageCarriesItem(std::string_view pageText);
// The certification field for a page that shows a CCC code, else empty.
std::string extractQualification(std::string_view pageText);

// The fixed fields every item gets, and the reset of all others.
void startRecord(ItemWork& record, std::string_view itemId);

// Province and city cut from a region text by characters.
struct Region {
    std::string state;
    std::string city;
};
Region splitRegion(std::string_view region);

// Location, price and stock of a mall item from its page; of another item from the page and the dynamic data.
void readMallBasics(ItemWork& record);
void readOtherBasics(ItemWork& record);

} // namespace fenwright::collect
