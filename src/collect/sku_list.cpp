/*
 * Builds an item's SKU string from the SKU map embedded in the page text. Mall pages carry price
 * and stock in one regex match. Normal pages give only the price, so the quantity is looked up per
 * SKU path in dynamicText, and a looser pattern is tried when the strict one finds nothing. Each
 * price goes through the caller's PriceRule; with the discount option, a promotional price found
 * in dynamicText is used instead.
 */
#include "collect/sku_list.h"

#include "text/pattern.h"
#include "text/pattern_index.h"
#include "text/regex.h"

#include <cctype>

namespace fenwright::collect {
namespace {

constexpr const char* kMallSku = R"re(";(.[^"]*?);":{.*?"price":"(.*?)","priceCent":.*?,"skuId":.*?,"stock":(.*?)})re";
constexpr const char* kNormalSku =
    R"re(";(.*?);":\s*?{\s*?"skuId" : ".*?",\s*?"oversold":\s*?"false"\s*?,\s*?"price" : "(.*?)",\s*?"stock" :\s*?".*?"\s*?\s*?})re";
constexpr const char* kNormalSkuFallback = R"re(";(.*?);":.*?"price":"(.*?)".*?skuId":)re";
constexpr const char* kNegativePair = R"re(-\d*?:-\d*?;)re";

// Group 1 of the first match of pattern in text; empty without one.
std::string firstGroup(const std::string& pattern, const std::string& text) {
    text::RegexSearch search;
    search.search(pattern, text);
    return search.subMatch(1, 1);
}

std::string promotionalPrice(const std::string& path, const std::string& dynamicText) {
    // The path is escaped so it matches literally. The first price after it, before a closing
    // brace, is taken as the promotional price.
    return firstGroup(text::escapeForPattern(path) + R"re(.[^}]*?"price":"(.[^}]*?)")re", dynamicText);
}

std::string normalQuantity(const std::string& path, const std::string& dynamicText) {
    // Takes the digits after the first "stock" that follows this path's entry, or returns empty
    // when there are none.
    return firstGroup(text::escapeForPattern(path) + R"re(;":{[\s\S]*?"stock"\D*(\d*?)[}"])re", dynamicText);
}

struct PageSku {
    std::string path;
    std::string price;
    std::string quantity;
};

} // namespace

long long quantityValue(const std::string& text) {
    long long value = 0;
    for (const char c : text) {
        // Stops at the first non-digit. The cap ends growth once the value passes 10^12, so the
        // long long cannot overflow. For example, "12a" gives 12 and "" gives 0.
        if (!std::isdigit(static_cast<unsigned char>(c)) || value > 1'000'000'000'000LL) {
            break;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

void buildSkuList(ItemWork& record, bool discountOption, const PriceRule& rule) {
    text::RegexSearch search;
    if (record.isMall) {
        search.search(kMallSku, record.pageText);
    } else if (search.search(kNormalSku, record.pageText); search.matchCount() == 0) {
        search.search(kNormalSkuFallback, record.pageText);
    }
    std::string list;
    for (int i = 1; i <= search.matchCount(); ++i) {
        PageSku sku{search.subMatch(i, 1), search.subMatch(i, 2),
                    record.isMall ? search.subMatch(i, 3) : normalQuantity(search.subMatch(i, 1), record.dynamicText)};
        std::string price;
        if (discountOption) {
            // A SKU with quantity 0 is dropped only with the discount option; without it, the SKU
            // stays in the list.
            if (quantityValue(sku.quantity) == 0) {
                continue;
            }
            const std::string promotion = promotionalPrice(sku.path, record.dynamicText);
            price = rule(promotion.empty() ? sku.price : promotion);
        } else {
            price = rule(sku.price);
        }
        // Inserting at the front leaves the entries in reverse page order.
        list.insert(0, price + ":" + sku.quantity + "::" + sku.path + ";");
    }
    // Removes every text of the form -n:-m; from the finished list.
    record.skuProps = text::replaceByPattern(list, kNegativePair, "");
}

} // namespace fenwright::collect
