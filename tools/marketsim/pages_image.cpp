#include "marketsim/image_bytes.h"
#include "marketsim/pages.h"
#include "marketsim/router.h"

#include <charconv>

// The image host. Every path is an image made from the path itself, so the same address always gives the same
// bytes; a few path prefixes stand for the ways an image host goes wrong:
//   /imgextra/...        a JPEG, PNG or GIF by the extension (".jpg_.webp" gives a RIFF WebP container)
//   /sized/N/...         a JPEG of exactly N bytes (at most 64 MB)
//   /blank/...           the 49-byte blank GIF of a missing picture
//   /gone/...            the 404 page
//   /page/...            an HTML page with status 200 where the image should be
//   /endless/...         a JPEG body without a length that never ends
//   /cut/...             a JPEG whose announced length is never reached: the connection closes halfway
namespace marketsim {
namespace {

constexpr std::size_t kMaxSizedImage = 64u << 20;

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

CannedResponse imageAnswer(std::string contentType, std::string body) {
    CannedResponse response;
    response.headers = {{"Content-Type", std::move(contentType)}};
    response.body = std::move(body);
    return response;
}

std::string webpBytes(const std::string& path) {
    const std::string payload = "WEBPVP8 " + path;
    const std::size_t size = payload.size();
    const std::string length{static_cast<char>(size & 0xFF), static_cast<char>((size >> 8) & 0xFF),
                             static_cast<char>((size >> 16) & 0xFF), static_cast<char>((size >> 24) & 0xFF)};
    return "RIFF" + length + payload;
}

CannedResponse pictureOf(const PageRequest& request) {
    const std::string& path = request.path;
    if (endsWith(path, ".webp")) {
        return imageAnswer("image/webp", webpBytes(path));
    }
    if (endsWith(path, ".png")) {
        return imageAnswer("image/png", pngBytes(colourOf(path)));
    }
    if (endsWith(path, ".gif")) {
        return imageAnswer("image/gif", gifBytes(colourOf(path)));
    }
    return imageAnswer("image/jpeg", jpegBytes(colourOf(path)));
}

CannedResponse sizedPicture(const PageRequest& request) {
    const std::string rest = request.path.substr(std::string("/sized/").size());
    std::size_t size = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), size);
    if (error != std::errc{} || size > kMaxSizedImage || (end != rest.data() + rest.size() && *end != '/')) {
        return notFoundPage();
    }
    return imageAnswer("image/jpeg", jpegBytes(colourOf(request.path), size));
}

CannedResponse blankPicture(const PageRequest&) {
    return imageAnswer("image/gif", blankGifBytes());
}

CannedResponse gonePicture(const PageRequest&) {
    return notFoundPage();
}

CannedResponse pageInsteadOfPicture(const PageRequest&) {
    return htmlPage("<!DOCTYPE html><html><head><title>sim</title></head><body>images moved</body></html>");
}

CannedResponse endlessPicture(const PageRequest& request) {
    CannedResponse response = imageAnswer("image/jpeg", jpegBytes(colourOf(request.path)));
    response.endlessBody = true;
    return response;
}

CannedResponse cutPicture(const PageRequest& request) {
    CannedResponse response = imageAnswer("image/jpeg", jpegBytes(colourOf(request.path), 64 * 1024));
    response.truncateBody = true;
    return response;
}

} // namespace

void registerImagePages(Router& router) {
    router.add("imageCdn", "/imgextra/", pictureOf);
    router.add("imageCdn", "/sized/", sizedPicture);
    router.add("imageCdn", "/blank/", blankPicture);
    router.add("imageCdn", "/gone/", gonePicture);
    router.add("imageCdn", "/page/", pageInsteadOfPicture);
    router.add("imageCdn", "/endless/", endlessPicture);
    router.add("imageCdn", "/cut/", cutPicture);
}

} // namespace marketsim
