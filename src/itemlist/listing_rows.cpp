/*
 * Pulls item rows out of a listing page's text with regular expressions. listingPart narrows the
 * page between two fixed markers. listingRows tries four pattern variants in order; for the first
 * whose item pattern matches, it pairs the i-th item match with the i-th price match to build each
 * row. For affiliate pages it also uses the i-th title match.
 */
#include "itemlist/listing_rows.h"

#include "text/gbk_text.h"
#include "text/regex_matcher.h"

#include <array>

namespace fenwright::itemlist {

namespace {
// idGroup and titleGroup name the capture groups of items, and prices holds the price in group 1.
// An affiliate variant takes its titles from kAffiliateTitles instead.
struct LinkVariant {
    const char* items;
    const char* prices;
    int idGroup;
    int titleGroup;
    bool affiliate;
};

// Tried in this order; the first whose item pattern matches gives the rows.
const std::array<LinkVariant, 4> kVariants{{
    {R"re(<a.*?class="item-name[\s\S]*?href=".*?id=(.*?)"[\s\S]*?>\s*(.*?)</a>)re",
     R"re(class="c-price">(.*?)\s*</span>)re", 1, 2, false},
    {"<a target=\"_blank\" href=\".*?id=(.*?)\" class=\"permalink\" style=\"\">\n\\s*(.*?)\n\\s*</a>",
     R"re(<strong>(.*?) 元</strong>)re", 1, 2, false},
    {R"re(<img alt=\\"(.*?)\\".*?id=(.*?)[&\\])re", R"re(class=\\"c-price\\">(.*?)\s*</span>)re", 2, 1, false},
    {R"re("auctionId":(.*?),)re", R"re("tkCommFee":(.*?),)re", 1, 1, true},
}};

constexpr const char* kAffiliateTitles = R"re("title":"(.*?)",)re";

text::RegexMatcher compiled(const char* pattern) {
    text::RegexMatcher matcher;
    matcher.compile(pattern, false, true, true);
    return matcher;
}

std::string group(const text::RegexMatcher& matcher, int match, int groupNumber) {
    // Matches are numbered from 1. When the price or title matches run short, the extra items get
    // an empty field, since rows are paired by position only.
    return match <= matcher.matchCount() ? matcher.subMatch(match, groupNumber) : std::string();
}

std::string withoutHighlight(std::string title) {
    title = text::replaceAll(title, "<span class=H>", "");
    return text::replaceAll(title, "</span>", "");
}

std::vector<ItemRow> rowsOf(const LinkVariant& variant, text::RegexMatcher& items, std::string_view text,
                            std::string_view itemHost) {
    text::RegexMatcher prices = compiled(variant.prices);
    prices.execute(text);
    text::RegexMatcher titles;
    if (variant.affiliate) {
        titles = compiled(kAffiliateTitles);
        titles.execute(text);
    }
    std::vector<ItemRow> rows;
    for (int i = 1; i <= items.matchCount(); ++i) {
        std::string id = items.subMatch(i, variant.idGroup);
        std::string title;
        if (variant.affiliate) {
            title = withoutHighlight(group(titles, i, 1));
        } else {
            // Non-affiliate ids are cut at the first '&', dropping trailing parameters: "123&ns=1"
            // becomes "123".
            id = id.substr(0, id.find('&'));
            title = items.subMatch(i, variant.titleGroup);
        }
        // An item with an empty id is skipped, but prices and titles still follow i, so the items
        // after it keep their pairing.
        if (id.empty()) {
            continue;
        }
        // itemHost is prepended exactly as given.
        std::string address = std::string(itemHost) + "/item.htm?id=" + id;
        rows.push_back(ItemRow{std::move(title), group(prices, i, 1), std::move(address), std::move(id)});
    }
    return rows;
}
} // namespace

std::string listingPart(std::string_view pageText) {
    std::string_view text = pageText;
    // The end is cut first, at the first "到第"; then the text starts at the first "排序" in what
    // remains. A marker that is not found leaves that side uncut.
    const std::size_t jumpBox = text::findText(text, "到第");
    if (jumpBox != text::kNotFound) {
        text = text.substr(0, jumpBox);
    }
    const std::size_t sortBar = text::findText(text, "排序");
    if (sortBar != text::kNotFound) {
        text = text.substr(sortBar);
    }
    return std::string(text);
}

std::vector<ItemRow> listingRows(std::string_view listingText, std::string_view itemHost) {
    for (const LinkVariant& variant : kVariants) {
        text::RegexMatcher items = compiled(variant.items);
        // Each variant's item pattern is compiled anew on every call. A variant with no match
        // passes to the next, and when none matches the result is no rows.
        if (items.execute(listingText) > 0) {
            return rowsOf(variant, items, listingText, itemHost);
        }
    }
    return {};
}

} // namespace fenwright::itemlist
