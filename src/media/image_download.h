#pragma once

#include "media/media_failure.h"

#include <cstddef>
#include <string>
#include <string_view>

// Fetching one image of a description and judging what came back.
namespace fenwright::media {

// The largest image accepted: 8 MiB, well above anything the marketplace serves (it refuses uploads over 3 MB).
// A longer answer is cut off by the transport and counts as a failed download.
inline constexpr std::size_t kMaxImageBytes = 8u << 20;

// The 49-byte 1x1 GIF the image host sends for a missing picture.
std::string_view blankGif();

// Why downloaded bytes are no picture, for the log ("内容为空", "空白占位图", "内容过大", "不是图片"); empty when they
// are one. A picture begins with the signature of JPEG, PNG, GIF, WebP or BMP; the blank GIF, a text mentioning
// "404" (read up to the first zero byte) and anything over kMaxImageBytes are none.
std::string pictureFault(std::string_view bytes);
// Whether a download gave no usable picture (pictureFault is not empty).
bool isFailedDownload(std::string_view bytes);
// Whether the first kilobyte reads as text: no control byte but TAB, line breaks and form feed, no zero byte.
// Picture formats carry binary length or size fields there; pages and messages do not.
bool readsAsText(std::string_view bytes);

// The file name of a description image: 16 hex digits of the address's MD5, a dot and the type of the bytes.
std::string descriptionImageName(std::string_view capturedAddress, std::string_view bytes);

struct DownloadedImage {
    std::string bytes;
    std::string name;
    std::string host;  // the host asked
    std::string cause; // why the last transfer gave no bytes (GBK, for the log); empty when it was whole
};

// What a failed download of a description picture lost: the transfer's cause, else why the bytes are no picture.
MediaFailure downloadFailure(MediaPart part, const DownloadedImage& image);

// The image at "http://" + the captured address (every "amp;" removed); when the bytes do not look like a known
// picture (a name longer than 20 characters) it is fetched once more through the second transport.
DownloadedImage downloadImage(std::string_view capturedAddress);
// The retry of a failed image: the third transport, then the second when the bytes still look wrong.
DownloadedImage downloadImageAgain(std::string_view capturedAddress);

// "http://" + the captured address without its "amp;" pieces.
std::string imageAddressOf(std::string_view capturedAddress);

} // namespace fenwright::media
