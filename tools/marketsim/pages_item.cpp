/*
 * Answers /item.htm on both the item and mall hosts, and the host role decides the mall title
 * suffix. The id marker form, the declared encoding and the title tag spacing each follow the id
 * unless a query parameter forces them. The form is id % 4, the encoding (id / 4) % 3 and the
 * spacing (id / 12) % 2. Any 24 consecutive ids therefore cover all 24 combinations. The page is
 * built in GBK and converted only for the utf8 variant.
 */
#include "marketsim/catalogue.h"
#include "marketsim/pages.h"
#include "marketsim/pages_detail_document.h"
#include "marketsim/pages_item_text.h"
#include "marketsim/router.h"

#include <cstdlib>

namespace marketsim {
namespace {

// The item page forms a lister must read. By default they vary with the item id; the query parameters
// form (0-3), enc (gbk, gbk-lower, utf8) and title (plain, spaced) pick one.
enum class Encoding { gbk, gbkLower, utf8 };

int markerForm(const PageRequest& request, std::uint64_t id) {
    const std::string form = request.param("form");
    // An explicit form is taken mod 4. std::atoi gives 0 for non-numeric text, and "-1" gives -1,
    // which falls to the default marker.
    return form.empty() ? static_cast<int>(id % 4) : std::atoi(form.c_str()) % 4;
}

Encoding encodingOf(const PageRequest& request, std::uint64_t id) {
    const std::string enc = request.param("enc");
    if (enc == "gbk") {
        return Encoding::gbk;
    }
    if (enc == "gbk-lower") {
        return Encoding::gbkLower;
    }
    if (enc == "utf8") {
        return Encoding::utf8;
    }
    // The enum order gbk, gbkLower, utf8 matches the values 0, 1 and 2. Id 9 gives 9 / 4 = 2,
    // which is utf8. An unrecognised enc value also falls back to the id.
    return static_cast<Encoding>((id / 4) % 3);
}

bool spacedTitle(const PageRequest& request, std::uint64_t id) {
    const std::string title = request.param("title");
    // Without a parameter, ids 12 to 23 get the spaced tag. Any explicit value other than "spaced"
    // gives the plain tag.
    return title.empty() ? (id / 12) % 2 == 1 : title == "spaced";
}

// The four forms differ in where the id sits and in its quoting: double quotes in g_config, single
// quotes in g_config, a hidden input named item_id, and a hidden input with id J_itemId.
std::string idMarker(int form, const std::string& id) {
    switch (form) {
    case 0:
        return "<script>var g_config = {\n  shopId:\"1\",\n  itemId:\"" + id + "\",\n  pageId:\"2\"\n};</script>";
    case 1:
        return "<script>var g_config = {\n  itemId:'" + id + "',\n  sellerId:'3'\n};</script>";
    case 2:
        return "<input type=\"hidden\" name=\"item_id\" value=\"" + id + "\"/>";
    default:
        return "<input type=\"hidden\" id=\"J_itemId\" value='" + id + "'/>";
    }
}

CannedResponse itemPage(const PageRequest& request) {
    // Unlike the other pages, the id is not checked first. Text that is not a number parses as 0,
    // and the catalogue lookup decides whether the page exists.
    const std::uint64_t id = std::strtoull(request.param("id").c_str(), nullptr, 10);
    const std::optional<Item> item = request.catalogue.item(id);
    if (!item) {
        return notFoundPage();
    }
    const bool mall = request.role == "mallItem";
    const Encoding encoding = encodingOf(request, id);
    std::string head = "<!DOCTYPE html>\n<html><head>\n";
    // The utf8 variant writes no meta charset; its encoding is given only by the response header.
    if (encoding == Encoding::gbk) {
        head += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=GBK\">\n";
    } else if (encoding == Encoding::gbkLower) {
        head += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">\n";
    }
    const std::string title = item->title + (mall ? "-tmall.com天猫" : "-淘宝网");
    head += std::string(spacedTitle(request, id) ? "<title >" : "<title>") + title + "</title>\n</head>\n";
    std::string body = "<body>\n" + idMarker(markerForm(request, id), std::to_string(id)) + "\n<h1>" + item->title +
                       "</h1>\n<em class=\"tb-rmb-num\">" + priceText(item->priceCents) + "</em>\n" +
                       collectorDetails(request, *item) + "</body></html>\n";
    CannedResponse response;
    std::string page = head + body;
    // The GBK variants send a bare "text/html", which leaves the meta tag as their only charset
    // declaration.
    response.headers = {{"Content-Type", encoding == Encoding::utf8 ? "text/html; charset=utf-8" : "text/html"}};
    response.body = encoding == Encoding::utf8 ? gbkAsUtf8(page) : page;
    return response;
}

} // namespace

void registerItemPages(Router& router) {
    // The same handler serves both host roles, and request.role tells them apart inside it.
    router.add("item", "/item.htm", itemPage);
    router.add("mallItem", "/item.htm", itemPage);
}

} // namespace marketsim
