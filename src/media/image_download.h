#pragma once

#include "media/media_failure.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
    std::string host;      // the host asked
    std::string cause;     // why the last transfer gave no bytes (GBK, for the log); empty when it was whole
    bool timedOut = false; // the host let the request run out its deadline
};

// What a failed download of a description picture lost: the transfer's cause, else why the bytes are no picture.
MediaFailure downloadFailure(MediaPart part, const DownloadedImage& image);

// The image at "http://" + the captured address (every "amp;" removed); when the bytes do not look like a known
// picture (a name longer than 20 characters) it is fetched once more through the second transport, unless the
// host let the first request time out.
DownloadedImage downloadImage(std::string_view capturedAddress);
// The retry of a failed image: the third transport, then the second when the bytes still look wrong.
DownloadedImage downloadImageAgain(std::string_view capturedAddress);

// "http://" + the captured address without its "amp;" pieces.
std::string imageAddressOf(std::string_view capturedAddress);
// The host name of an address with or without scheme ("//img.example:81/a.jpg" gives "img.example").
std::string hostOfAddress(std::string_view address);

// The hosts that let a picture request of the item time out, with that failure: the item's later pictures on such
// a host fail at once with the same cause instead of waiting out a deadline each.
class SilentHosts {
public:
    // The failure remembered for the host of `address`, or nullptr.
    const MediaFailure* failureOf(std::string_view address) const;
    void remember(const MediaFailure& failure);

private:
    std::vector<MediaFailure> m_failures;
};

} // namespace fenwright::media
