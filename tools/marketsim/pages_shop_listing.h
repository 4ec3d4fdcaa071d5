#pragma once

#include "marketsim/catalogue.h"

#include <string>
#include <vector>

// The listing pages of a shop ("/search.htm" and its asynchronous result) in the forms a lister must read.
namespace marketsim {

struct PageRequest;

// How a shop writes its listing pages; fixed per shop index so a test can pick a form by shop.
struct ShopStyle {
    int pagerForm = 0; // 0 span page-info, 1 the same unquoted, 2 in a script string, 3-5 the same with b ui-page-s-len
    int linkVariant = 1;       // 1 item-name links, 2 permalink links, 3 image alt inside a script string
    bool asynchronous = false; // the search page only points to "/i/asynSearch", which holds the result
};
ShopStyle shopStyle(int shopIndex);

// One page of a listing: the items the request's category (catId or scid) narrows the shop to.
struct ListingPage {
    std::vector<Item> items; // this page's items
    int found = 0;           // items in the whole listing
    int pages = 0;
    int page = 1;
};
ListingPage listingPageOf(const PageRequest& request);

// The listing page as HTML (linkVariant 1 and 2) or as the script-string answer (variant 3), GBK.
std::string renderListing(const PageRequest& request, const ListingPage& listing, const ShopStyle& style);

} // namespace marketsim
