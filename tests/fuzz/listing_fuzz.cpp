// The shop listing parser and the affiliate address reader on any text.
#include "itemlist/affiliate_query.h"
#include "itemlist/listing_rows.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fenwright::itemlist;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    listingRows(listingPart(text), "item.taobao.com");
    listingRows(text, "item.taobao.com");
    const std::string query = affiliateQuery(text);
    affiliatePageAddress("union.taobao.com", query, 2);
    urlEncodeUtf8(text);
    return 0;
}
