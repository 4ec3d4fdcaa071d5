#include "media/image_download.h"

#include "media/image_type.h"
#include "web/digest.h"
#include "web/fetch.h"
#include "web/fetch_result.h"
#include "web/gbk_text.h"

#include <algorithm>

namespace fenwright::media {
namespace {

constexpr std::size_t kLongestKnownName = 20; // 16 digits, a dot and a three-letter type
constexpr std::size_t kTextProbeBytes = 1024;

// The bytes of a whole answer; a failed transfer (deadline, refusal, error status, body cut short or over the bound)
// gives none, and its cause is kept for the log.
DownloadedImage fetched(const web::FetchResult& result) {
    return result.ok() ? DownloadedImage{result.body, {}, {}} : DownloadedImage{{}, {}, web::describeFailure(result)};
}

DownloadedImage fetchFirst(const std::string& address) {
    web::HttpRequest request;
    request.url = address;
    request.maxBodyBytes = kMaxImageBytes;
    request.fromPage = true;
    return fetched(web::fetchPageResult(request));
}

DownloadedImage fetchSecond(const std::string& address) {
    web::HttpRequestEx request;
    request.url = address;
    request.maxBodyBytes = kMaxImageBytes;
    request.fromPage = true;
    return fetched(web::fetchPageExResult(request));
}

DownloadedImage fetchThird(const std::string& address) {
    web::HttpRequestComBasic request;
    request.url = address;
    request.maxBodyBytes = kMaxImageBytes;
    request.fromPage = true;
    return fetched(web::fetchPageComBasicResult(request));
}

DownloadedImage withSecondTry(std::string_view capturedAddress, const std::string& address, DownloadedImage image) {
    image.name = descriptionImageName(capturedAddress, image.bytes);
    if (image.name.size() > kLongestKnownName) {
        image = fetchSecond(address);
        image.name = descriptionImageName(capturedAddress, image.bytes);
    }
    return image;
}

} // namespace

std::string_view blankGif() {
    static constexpr unsigned char kBytes[] = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x91, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x02, 0x00, 0x2C,
        0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x54, 0x01, 0x00, 0x3B};
    return {reinterpret_cast<const char*>(kBytes), sizeof kBytes};
}

bool readsAsText(std::string_view bytes) {
    const std::string_view probe = bytes.substr(0, kTextProbeBytes);
    return std::none_of(probe.begin(), probe.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f') || byte == 0x7F;
    });
}

bool isFailedDownload(std::string_view bytes) {
    if (bytes.empty() || bytes == blankGif() || bytes.size() > kMaxImageBytes) {
        return true;
    }
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    if (text.find("404") != std::string_view::npos) {
        return true;
    }
    // the three formats the marketplace serves are known by their first bytes, whatever follows them
    const std::string type = imageTypeOf(bytes);
    return type != "jpg" && type != "png" && type != "gif" && readsAsText(bytes);
}

std::string descriptionImageName(std::string_view capturedAddress, std::string_view bytes) {
    return web::md5Text(capturedAddress, true) + "." + imageTypeOf(bytes);
}

std::string imageAddressOf(std::string_view capturedAddress) {
    return "http://" + web::replaceAll(capturedAddress, "amp;", "");
}

DownloadedImage downloadImage(std::string_view capturedAddress) {
    const std::string address = imageAddressOf(capturedAddress);
    return withSecondTry(capturedAddress, address, fetchFirst(address));
}

DownloadedImage downloadImageAgain(std::string_view capturedAddress) {
    const std::string address = imageAddressOf(capturedAddress);
    return withSecondTry(capturedAddress, address, fetchThird(address));
}

} // namespace fenwright::media
