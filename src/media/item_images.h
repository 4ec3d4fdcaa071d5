#pragma once

#include "media/image_progress.h"
#include "media/picture_entries.h"

#include <string>

// The main images and the sales-property images of an item page, stored as ".tbi" files directly in the package's
// image folder and listed in the item's `picture` column.
namespace fenwright::media {

struct ItemImageSource {
    std::string itemId;
    std::string title;
    bool isMall = false;
    std::string pageText;
};

// The name of a new ".tbi" file (without extension): the MD5 of the millisecond clock, the title, the item id and a
// counter that never repeats within the process, so no two images of one package share a name.
std::string tbiName(std::string_view title, std::string_view itemId);

// Downloads the main images (the page's thumbnails at full size) and lists them; with `swapImages` the first and
// third trade places. Returns the `picture` text.
std::string storeMainImages(const ItemImageSource& item, const std::string& imageFolder, PictureLayout layout,
                            bool swapImages, const ImageProgress& progress);
// Downloads the sales-property pictures of the page and appends their entries to `picture`.
std::string storePropertyImages(const ItemImageSource& item, const std::string& imageFolder, PictureLayout layout,
                                std::string picture, const ImageProgress& progress);

} // namespace fenwright::media
