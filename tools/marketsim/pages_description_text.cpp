/*
 * Builds the GBK text that the description services and the item pages write about an item's
 * pictures and descriptions. The builders make the description HTML, the mobile page lists, the
 * subtitle and the thumbnail markup. The answer functions wrap those builders' output in the
 * script or JSON forms that pages_description.cpp sends. Each description and mobile picture
 * address is the image base plus a path under "/imgextra/" keyed by the item id. The image host
 * therefore answers it with a picture whose type follows the address's ending.
 */
#include "marketsim/pages_description_text.h"

#include "marketsim/roles.h"
#include "marketsim/router.h"

namespace marketsim {
namespace {

std::string idText(const Item& item) {
    return std::to_string(item.id);
}

std::string joined(const std::vector<std::string>& pieces, const std::string& separator) {
    std::string text;
    for (const std::string& piece : pieces) {
        // The separator goes before each piece except while the text is still empty. With "," the
        // pieces {"a","b","c"} give "a,b,c".
        text += (text.empty() ? "" : separator) + piece;
    }
    return text;
}

} // namespace

std::string imageBaseOf(const PageRequest& request) {
    return request.urlOf(hostOfRole("imageCdn")).substr(5);
}

std::string itemDescriptionHtml(const Item& item, const std::string& imageBase, const std::string& shopBase) {
    const std::string desc = imageBase + "/imgextra/desc/" + idText(item);
    // Only the second image gets "https:" in front of the scheme-relative base; the other
    // addresses stay scheme-relative. The closing image adds "_.webp" to the first JPEG's name,
    // and the image host serves WebP for any path ending that way.
    return "<p><img src=\"" + desc + "_1.jpg\" align=\"absmiddle\"><img src=\"https:" + desc +
           "_2.jpg\"></p>\n<p style=\"color:#333\">" + item.title + " 实拍细节</p>\n<p><IMG class=\"x\" src=\"" + desc +
           "_3.png\" /></p>\n<p>更多新品 <a href=\"" + shopBase + "/\" target=\"_blank\">进店看看</a></p>\n" +
           "<TABLE width=\"750\"><tr><td>限时促销：满199减20</td></tr></TABLE>\n<table background=\"" + desc +
           "_bg.gif\"><tr><td>尺码表</td></tr></table>\n<p><img src=\"" + desc + "_1.jpg_.webp\"></p>";
}

std::vector<std::string> itemMobilePages(const Item& item, const std::string& imageBase) {
    // Ids 3, 7, 11 and so on get an empty list. mobilePagesAnswer turns that into "pages":[].
    if (item.id % 4 == 3) {
        return {};
    }
    const std::string mobile = imageBase + "/imgextra/m/" + idText(item);
    return {"<img>" + mobile + "_1.jpg</img>", "<img size=750x1000>" + mobile + "_2.png</img>",
            "<txt>" + item.title + "</txt>"};
}

std::vector<std::string> generatedMobilePages(const Item& item, const std::string& imageBase) {
    return {"<img>" + imageBase + "/imgextra/g/" + idText(item) + "_1.jpg</img>", "<txt>手机详情</txt>"};
}

std::string mallDescriptionAnswer(const std::string& html) {
    return "var desc='" + html + "';";
}

std::string normalDescriptionAnswer(const std::string& html) {
    return "var wdescData = {\n  tfsContent : '" + html + "',\n  version : '5.0'\n};";
}

std::string mobilePagesAnswer(const std::vector<std::string>& pages) {
    // Each page is put in quotes and joined with "\",\"". {"<txt>a</txt>"} gives
    // {"data":{"pages":["<txt>a</txt>"],"sellerId":"1"}}. An empty list adds no quotes at all.
    return "{\"data\":{\"pages\":[" + (pages.empty() ? std::string() : "\"" + joined(pages, "\",\"") + "\"") +
           "],\"sellerId\":\"1\"}}";
}

std::string itemSubtitleHtml(const Item& item) {
    // Even ids get the line with HTML entities (&amp;, &ldquo;, &rdquo;), and odd ids get the
    // &middot; line.
    return item.id % 2 == 0 ? "品质&amp;服务 &ldquo;七天无理由&rdquo;" : "新品上市&middot;包邮";
}

std::string mainImageAddress(const Item& item, std::size_t n, const std::string& imageBase) {
    // n counts from 1. at() throws std::out_of_range for n = 0, because n - 1 wraps around, and
    // for any n above the image count.
    return imageBase + item.images.at(n - 1);
}

std::string propertyImageAddress(const Item& item, std::uint64_t vid, const std::string& imageBase) {
    return imageBase + "/imgextra/prop/" + idText(item) + "_" + std::to_string(vid) + ".jpg";
}

std::string itemMediaDetails(const PageRequest& request, const Item& item, bool mall) {
    const std::string imageBase = imageBaseOf(request);
    // A mall item's apiConfig descUrl points at "/desc/ID.js" on the mall host, the path
    // mallDescription answers. A normal item gets only the tb-subtitle paragraph.
    std::string html = mall ? "<p>\t" + itemSubtitleHtml(item) + "\t</p>\n<script>var apiConfig = {\"descUrl\":\"" +
                                  request.urlOf(hostOfRole("mallItem")).substr(5) + "/desc/" + idText(item) +
                                  ".js\",\"fetchDcUrl\":\"\"};</script>\n"
                            : "<p class=\"tb-subtitle\">" + itemSubtitleHtml(item) + "</p>\n";
    html += "<ul id=\"J_UlThumb\">";
    for (std::size_t n = 1; n <= item.images.size(); ++n) {
        const std::string address = mainImageAddress(item, n, imageBase);
        // Mall thumbnails are linked and use src with "_60x60q90.jpg". Normal thumbnails load
        // lazily through data-src with "_50x50.jpg".
        html += mall ? "<li><a href=\"#\"><img src=\"" + address + "_60x60q90.jpg\" /></a></li>"
                     : "<li><img data-src=\"" + address + "_50x50.jpg\" /></li>";
    }
    return html + "</ul>\n";
}

} // namespace marketsim
