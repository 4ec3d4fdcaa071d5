/*
 * Reads and writes the skuProps column: parseSkuEntries splits the text at ";" and groups the
 * pieces into SKUs, starting a new SKU at each piece with three or more colons and adding every
 * other piece to the SKU before it as a pair, and formatSkuEntries writes the SKUs back in the
 * same shape.
 */
#include "package/sku_entries.h"

#include "text/gbk_text.h"

namespace fenwright::package {
namespace {

// "price:quantity:outer id:pid:vid" opens a SKU: its third colon comes before the first pair.
bool opensSku(std::string_view piece) {
    std::size_t colons = 0;
    for (const char c : piece) {
        colons += c == ':' ? 1 : 0;
    }
    // All colons of the piece are counted, wherever they stand.
    return colons >= 3;
}

} // namespace

std::vector<SkuEntry> parseSkuEntries(std::string_view skuProps) {
    std::vector<SkuEntry> skus;
    for (const std::string& piece : text::splitText(skuProps, ";")) {
        // A piece without a head that comes before any SKU still opens one, its fields filled only
        // as far as it has colons.
        if (!opensSku(piece) && !skus.empty()) {
            skus.back().pairs.push_back(piece);
            continue;
        }
        const std::vector<std::string> parts = text::splitText(piece, ":");
        SkuEntry sku;
        sku.price = parts.size() > 0 ? parts[0] : "";
        sku.quantity = parts.size() > 1 ? parts[1] : "";
        sku.outerId = parts.size() > 2 ? parts[2] : "";
        // Offset just past the third colon, where the first pair starts; e.g.
        // "12:5:A1:1627207:28341" gives 2 + 1 + 2 + 3 = 8 and the pair "1627207:28341". With three
        // or fewer parts there is no pair.
        const std::size_t third =
            parts.size() > 3 ? sku.price.size() + sku.quantity.size() + sku.outerId.size() + 3 : piece.size();
        if (third < piece.size()) {
            sku.pairs.push_back(piece.substr(third));
        }
        skus.push_back(std::move(sku));
    }
    return skus;
}

std::string formatSkuEntries(const std::vector<SkuEntry>& skus) {
    std::string text;
    for (const SkuEntry& sku : skus) {
        // Every SKU is written with its head and its pairs joined by ";", and ends in ";" even
        // when it has no pair.
        text += sku.price + ":" + sku.quantity + ":" + sku.outerId + ":";
        for (std::size_t i = 0; i < sku.pairs.size(); ++i) {
            text += (i == 0 ? "" : ";") + sku.pairs[i];
        }
        text += ";";
    }
    return text;
}

} // namespace fenwright::package
