#pragma once

#include "media/image_progress.h"
#include "media/media_failure.h"
#include "media/picture_entries.h"

#include <functional>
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

// Whether a downloaded picture is under image protection (and was dropped from the picture space); empty when the
// wizard's "删除参加“图片护盾”或“实拍保护”图片" is off.
using ProtectedPictureCheck = std::function<bool(const std::string& bytes)>;

// The `picture` text and the pictures of the page that could not be stored (a failed transfer, bytes that are no
// picture, a file that could not be written); the first cause of each kind is logged with the item.
struct StoredPictures {
    std::string picture;
    MediaFailures failures;
};

// Downloads the main images (the page's thumbnails at full size) and lists them; with `swapImages` the first and
// third trade places. A protected or failed picture is left out and the later ones move up.
StoredPictures storeMainImages(const ItemImageSource& item, const std::string& imageFolder, PictureLayout layout,
                               bool swapImages, const ImageProgress& progress,
                               const ProtectedPictureCheck& isProtected = {});
// Downloads the sales-property pictures of the page and appends their entries to `picture`; protected and failed
// ones are left out.
StoredPictures storePropertyImages(const ItemImageSource& item, const std::string& imageFolder, PictureLayout layout,
                                   std::string picture, const ImageProgress& progress,
                                   const ProtectedPictureCheck& isProtected = {});

} // namespace fenwright::media
