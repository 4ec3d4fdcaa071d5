/*
 * Builds the review table's summary of one package row: it copies four named fields from the
 * document as they stand, counts the entries that parseSkuEntries and parsePictureList find in two
 * more, names the first main picture's ".tbi" file and counts the GBK characters of the
 * description field.
 */
#include "package/review_summary.h"

#include "package/picture_list.h"
#include "package/sku_entries.h"
#include "text/gbk_text.h"

namespace fenwright::package {

std::size_t gbkCharacterCount(std::string_view text) {
    std::size_t count = 0;
    // Steps by whole GBK characters, so a two-byte Chinese character counts once; a lead byte that
    // ends the text has no partner and counts as one character.
    for (std::size_t at = 0; at < text.size(); at += text::gbkCharLength(text, at)) {
        ++count;
    }
    return count;
}

ReviewSummary summarizeRow(const PackageDocument& document, std::size_t row) {
    ReviewSummary summary;
    summary.itemId = document.field(row, "num_id");
    summary.title = document.field(row, "title");
    summary.price = document.field(row, "price");
    summary.stock = document.field(row, "num");
    summary.skuCount = parseSkuEntries(document.field(row, "skuProps")).size();
    const std::vector<PictureEntry> pictures = parsePictureList(document.field(row, "picture"));
    summary.pictureCount = pictures.size();
    // Only the first entry that reports itself as main is used; with none, mainPicture stays
    // empty.
    for (const PictureEntry& entry : pictures) {
        if (entry.isMain()) {
            summary.mainPicture = entry.name + ".tbi";
            break;
        }
    }
    summary.descriptionChars = gbkCharacterCount(document.field(row, "description"));
    return summary;
}

} // namespace fenwright::package
