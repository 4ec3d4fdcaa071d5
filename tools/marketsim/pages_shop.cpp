/*
 * Serves a shop's home page, its search page and its asynchronous search result on the shop role.
 * The page form comes from shopStyle for the shop index. An asynchronous shop's search page holds
 * only a data-url to "/i/asynSearch", which returns the rendered listing as script text. Other
 * shops render the listing inline, and some of those shops convert the whole page to UTF-8.
 */
#include "marketsim/catalogue.h"
#include "marketsim/pages.h"
#include "marketsim/pages_item_text.h"
#include "marketsim/pages_shop_listing.h"
#include "marketsim/roles.h"
#include "marketsim/router.h"

namespace marketsim {
namespace {

CannedResponse gbkText(std::string body, const char* contentType) {
    CannedResponse response;
    response.headers = {{"Content-Type", contentType}};
    response.body = std::move(body);
    return response;
}

// Every fourth plain shop writes its pages in UTF-8 without a charset declaration.
bool servesUtf8(int shopIndex) {
    // Shop indices 3, 7, 11 and so on. It only takes effect for shops that are not asynchronous,
    // since the asynchronous branch returns first.
    return shopIndex % 4 == 3;
}

std::string asynchronousAddress(const PageRequest& request, int page) {
    // The separators are written as "&amp;" because the address sits inside an HTML attribute.
    // catId and scid are appended raw, and the page number comes from the listing, which is at
    // least 1.
    std::string address = "/i/asynSearch.htm?mid=w-" + std::to_string(request.shopIndex) +
                          "&amp;wid=1&amp;path=/search.htm&amp;search=y&amp;pageNum=" + std::to_string(page);
    for (const char* name : {"catId", "scid"}) {
        if (!request.param(name).empty()) {
            address += std::string("&amp;") + name + "=" + request.param(name);
        }
    }
    return address;
}

CannedResponse searchPage(const PageRequest& request) {
    const ShopStyle style = shopStyle(request.shopIndex);
    const ListingPage listing = listingPageOf(request);
    // Dereferenced without a check because shopPage, the only caller, has already made sure the
    // shop exists.
    const std::string& name = request.catalogue.shop(request.shopIndex)->name;
    if (style.asynchronous) {
        return htmlPage("<html><head><meta charset=\"gbk\"><title>" + name +
                        "</title></head><body>\n"
                        "<div id=\"J_ShopAsynSearchURL\" data-url=\"" +
                        asynchronousAddress(request, listing.page) + "\"></div>\n</body></html>\n");
    }
    std::string page = "<html><head>";
    // The UTF-8 form declares no charset in the page, only a viewport meta.
    page += servesUtf8(request.shopIndex) ? "<meta name=\"viewport\">" : "<meta charset=GBK>";
    page += "<title>" + name + "</title></head><body>\n" + renderListing(request, listing, style) + "</body></html>\n";
    if (servesUtf8(request.shopIndex)) {
        // The page is assembled in GBK and converted as a whole; if the conversion fails, the body
        // is empty.
        return gbkText(gbkAsUtf8(page), "text/html; charset=utf-8");
    }
    return htmlPage(std::move(page));
}

CannedResponse asynchronousSearch(const PageRequest& request) {
    if (request.catalogue.shop(request.shopIndex) == nullptr) {
        return notFoundPage();
    }
    const ListingPage listing = listingPageOf(request);
    // The result is served as GBK script text, in the form renderListing picks from the shop's
    // style.
    return gbkText(renderListing(request, listing, shopStyle(request.shopIndex)), "text/javascript; charset=GBK");
}

CannedResponse shopPage(const PageRequest& request) {
    if (request.catalogue.shop(request.shopIndex) == nullptr) {
        return notFoundPage();
    }
    // Search pages reach shopPage too and are told apart by their path's ending; every other path
    // gets the home page.
    if (request.path.ends_with("/search.htm")) {
        return searchPage(request);
    }
    const Shop* shop = request.catalogue.shop(request.shopIndex);
    return htmlPage("<html><head><meta charset=GBK><title>" + shop->name + "</title></head><body><h1>" + shop->name +
                    "</h1><a href=\"/search.htm?search=y\">所有宝贝</a></body></html>\n");
}

} // namespace

void registerShopPages(Router& router) {
    router.add(kShopRole, "/", shopPage);
    router.add(kShopRole, "/i/asynSearch", asynchronousSearch);
}

} // namespace marketsim
