/*
 * Turns fetched bodies into GBK text; a listing page that only points to an asynchronous search is
 * replaced by that search's fetched result.
 */
#include "itemlist/page_text.h"

#include "itemlist/page_source.h"
#include "text/gbk_text.h"
#include "text/markers.h"
#include "text/page_text.h"

#include <algorithm>

namespace fenwright::itemlist {

std::string bodyText(std::string_view body) {
    std::string text(body);
    std::replace(text.begin(), text.end(), '\0', ' ');
    return text;
}

std::string pageText(std::string_view body) {
    return text::pageTextFromBody(body);
}

std::string listingPageText(std::string_view body, std::string_view shopHost, PageSource& pages) {
    std::string text = pageText(body);
    if (text.find("/i/asynSearch") == std::string::npos) {
        return text;
    }
    // The path runs from "/i/asynSearch" to the next quote, and "&amp;" becomes "&" by dropping
    // "amp;"; the result goes through bodyText alone, with no charset conversion.
    const std::string path = text::replaceAll(text::textBetween(text, "/i/asynSearch", "\""), "amp;", "");
    return bodyText(pages.fetchPage("https://" + std::string(shopHost) + "/i/asynSearch" + path));
}

} // namespace fenwright::itemlist
