/*
 * Builds a shop's listing pages in several fixed forms chosen by shop index. shopStyle picks the
 * pager markup, the item link markup and whether results are asynchronous. listingPageOf filters
 * the shop's items by catId or scid and cuts out one page of them. renderListing writes that page
 * as HTML, or wrapped in a jsonp_search("...") string for the asynchronous form.
 */
#include "marketsim/pages_shop_listing.h"

#include "marketsim/pages_item_text.h"
#include "marketsim/roles.h"
#include "marketsim/router.h"

#include <algorithm>
#include <cstdlib>

namespace marketsim {
namespace {

// A shop category of the sim: a marketplace category id narrows to its items; any other number narrows to
// every fourth item, so a category of any number has items.
bool inCategory(const Item& item, int position, std::uint64_t key, const Catalogue& catalogue) {
    // A known category must match exactly. For any other key, items are chosen by their position:
    // key 6 keeps positions 2, 6, 10 and so on.
    if (catalogue.category(key) != nullptr) {
        return item.categoryId == key;
    }
    return static_cast<std::uint64_t>(position) % 4 == key % 4;
}

// Forms 2 and 5 escape their quotes because they sit inside the script string of the asynchronous
// shops, which are exactly the shops whose pager form is 2 or 5.
std::string pagerText(int form, int page, int pages) {
    const std::string value = std::to_string(page) + "/" + std::to_string(pages);
    switch (form) {
    case 0:
        return "<span class=\"page-info\">" + value + "</span>";
    case 1:
        return "<span class=page-info>" + value + "</span>";
    case 2:
        return "<span class=\\\"page-info\\\">" + value + "</span>";
    case 3:
        return "<b class=\"ui-page-s-len\">" + value + "</b>";
    case 4:
        return "<b class=ui-page-s-len>" + value + "</b>";
    default:
        return "<b class=\\\"ui-page-s-len\\\">" + value + "</b>";
    }
}

std::string itemHtml(const PageRequest& request, const Item& item, int variant) {
    // A protocol-relative link to the mall item host or the item host, depending on the item's
    // shop, on the request's port.
    const std::string url = "//" + hostOfRole(request.catalogue.shop(item.shopIndex)->isMall ? "mallItem" : "item") +
                            ":" + std::to_string(request.port) + "/item.htm?id=" + std::to_string(item.id);
    const std::string price = priceText(item.priceCents);
    // Only the second link of variant 1 carries "&rn=7"; variant 2 has a single link without it.
    if (variant == 1) {
        return "<dl class=\"item\"><dt class=\"photo\"><a href=\"" + url + "\" target=\"_blank\"><img alt=\"" +
               item.title +
               "\" src=\"//img.sim.test/a.jpg\"></a></dt>\n<dd class=\"detail\"><a class=\"item-name "
               "J_TGoldData\" href=\"" +
               url + "&rn=7\" target=\"_blank\">" + item.title +
               "</a>\n<div class=\"cprice-area\"><span class=\"c-price\">" + price + " </span></div></dd></dl>\n";
    }
    if (variant == 2) {
        return "<div class=\"item\"><a target=\"_blank\" href=\"" + url + "\" class=\"permalink\" style=\"\">\n    " +
               item.title + "\n  </a><div class=\"price\"><strong>" + price + " 元</strong></div></div>\n";
    }
    // Variant 3, the script string form: quotes are escaped and there is no trailing newline.
    return "<dl class=\\\"item\\\"><dt class=\\\"photo\\\"><img alt=\\\"" + item.title +
           "\\\" src=\\\"//img.sim.test/a.jpg\\\"><a href=\\\"" + url +
           "&rn=7\\\">go</a></dt><dd><span "
           "class=\\\"c-price\\\">" +
           price + " </span></dd></dl>";
}

} // namespace

ShopStyle shopStyle(int shopIndex) {
    ShopStyle style;
    // For example, index 7 gives form 1, is not asynchronous and, being odd, gets link variant 1.
    // Index 8 gives form 2, which is asynchronous, so it gets variant 3.
    style.pagerForm = shopIndex % 6;
    style.asynchronous = style.pagerForm == 2 || style.pagerForm == 5;
    style.linkVariant = style.asynchronous ? 3 : (shopIndex % 2 == 1 ? 1 : 2);
    return style;
}

ListingPage listingPageOf(const PageRequest& request) {
    std::string key = request.param("catId");
    if (key.empty()) {
        key = request.param("scid");
    }
    // the page's items are copied, never the whole shop: a listing answer costs next to nothing beside the latency
    const auto shared = request.catalogue.sharedItemsOfShop(request.shopIndex);
    const std::vector<Item> none;
    const std::vector<Item>& all = shared ? *shared : none;
    std::vector<std::size_t> chosen;
    // A non-numeric key parses as 0 and still goes through inCategory, so a key never leaves the
    // listing unfiltered.
    const std::uint64_t category = key.empty() ? 0 : std::strtoull(key.c_str(), nullptr, 10);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (key.empty() || inCategory(all[i], static_cast<int>(i), category, request.catalogue)) {
            chosen.push_back(i);
        }
    }
    ListingPage listing;
    listing.found = static_cast<int>(chosen.size());
    // Ceiling division: with a page size of N, found = 2N + 1 gives 3 pages, and no items gives 0
    // pages.
    listing.pages = (listing.found + Catalogue::kItemsPerListingPage - 1) / Catalogue::kItemsPerListingPage;
    // A missing or non-numeric pageNum is clamped to page 1. A page past the last keeps its number
    // but has no items.
    listing.page = std::max(1, std::atoi(request.param("pageNum").c_str()));
    const std::size_t first = static_cast<std::size_t>(listing.page - 1) * Catalogue::kItemsPerListingPage;
    for (std::size_t i = first; i < chosen.size() && i < first + Catalogue::kItemsPerListingPage; ++i) {
        listing.items.push_back(all[chosen[i]]);
    }
    return listing;
}

std::string renderListing(const PageRequest& request, const ListingPage& listing, const ShopStyle& style) {
    // In script form everything goes inside one JavaScript string, so the newlines are dropped.
    const bool script = style.linkVariant == 3;
    const std::string newline = script ? "" : "\n";
    std::string text = script ? "jsonp_search(\"<div class=\\\"shop-hesper\\\">" : "";
    text += "<div class=\"search-result\">共搜索到<span>" + std::to_string(listing.found) +
            "</span>个符合条件的商品。" + newline;
    // With zero pages the "no items found" text replaces the pager.
    if (listing.pages > 0) {
        text += pagerText(style.pagerForm, listing.page, listing.pages) + newline;
    } else {
        text += "没有找到相应的店铺宝贝" + newline;
    }
    text += "<div class=\"filter\">排序：人气 销量 价格</div>" + newline;
    for (const Item& item : listing.items) {
        text += itemHtml(request, item, style.linkVariant);
    }
    text += "<div class=\"pagination\">到第<input> 页 <button>确定</button></div></div>" + newline;
    // Closes the shop-hesper div and the jsonp_search call that the script form opened.
    return script ? text + "</div>\")" : text;
}

} // namespace marketsim
