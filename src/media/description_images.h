#pragma once

#include "media/description_upload.h"
#include "media/image_progress.h"
#include "media/image_store.h"
#include "media/media_failure.h"

#include <cstddef>
#include <string>

namespace fenwright::media {

// "描述图片下载失败处理方式：": what happens to a description image whose download failed.
enum class FailureMode {
    Keep,          // "保持不变": the remote address stays
    Delete,        // "删除图片": the image leaves the description
    DownloadAgain, // "重新下载 仍失败删除": one more try, then delete
};

// The mode of a "fall" setting value: 1 keep, 2 delete, anything else download again.
FailureMode failureModeOf(int setting);

// The mobile description's images of one item may total this many bytes (2560 KB).
inline constexpr std::size_t kMobileImageBudget = 2621440;

// The two description texts of an item, rewritten in place.
struct DescriptionImageTexts {
    std::string& description;
    std::string& wirelessDesc;
};

struct DescriptionImageRules {
    FailureMode mode = FailureMode::DownloadAgain;
    // "去除促销表格": the end of the job removes the tables, so the pictures inside them are neither fetched nor kept
    bool tablesRemovedAtEnd = false;
};

// Downloads every image of the PC description, the mobile description and the PC description's backgrounds, in
// that order, and points the texts at what `store` kept. An address is fetched and kept once per item: its other
// places in the pass point to the same copy, and a later pass reuses a local file. Failed images are handled by
// the rules' mode; the mobile images stop at kMobileImageBudget: the image that passes it and every later one
// leave the mobile description. With an uploader the images go to the seller's picture space instead of `store`:
// the texts point to the uploaded copies, an image without a usable copy leaves them, and the mobile budget
// counts the sizes the picture space reports. Returns the pictures lost; the first cause is logged with the item.
MediaFailures storeDescriptionImages(DescriptionImageTexts texts, const DescriptionImageRules& rules,
                                     DescriptionImageStore& store, const ImageProgress& progress,
                                     DescriptionUploader* uploader = nullptr);

} // namespace fenwright::media
