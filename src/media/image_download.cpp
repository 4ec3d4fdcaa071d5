/*
 * Fetches a description picture through up to two of three transports and judges the bytes.
 * downloadImage starts with the first transport and downloadImageAgain with the third. Both then
 * name the bytes by the captured address; when the name is longer than a known one, a fetch
 * through the second transport replaces the result, unless the first attempt timed out.
 * pictureFault decides whether bytes are a picture, and downloadFailure turns a failed download
 * into the logged cause. SilentHosts keeps the failures of hosts that timed out, so later pictures
 * on such a host can fail at once.
 */
#include "media/image_download.h"

#include "media/image_type.h"
#include "text/gbk_text.h"
#include "web/digest.h"
#include "web/fetch.h"
#include "web/fetch_result.h"

#include <algorithm>

namespace fenwright::media {
namespace {

constexpr std::size_t kLongestKnownName = 20; // 16 digits, a dot and a three-letter type
constexpr std::size_t kTextProbeBytes = 1024;

// The bytes of a whole answer; a failed transfer (deadline, refusal, error status, body cut short or over the bound)
// gives none, and its cause is kept for the log.
DownloadedImage fetched(const web::FetchResult& result) {
    // A whole answer keeps its body and host; the name stays empty here and is filled by
    // withSecondTry.
    if (result.ok()) {
        return {result.body, {}, result.host, {}, false};
    }
    // A failed answer carries no bytes, only the host, the cause and whether the deadline ran out,
    // which later skips the second try.
    return {{},
            {},
            result.host,
            transferFailure(MediaPart::DescriptionImage, result).cause,
            result.failure == web::FetchFailure::Timeout};
}

bool startsWith(std::string_view bytes, std::string_view signature) {
    return bytes.substr(0, signature.size()) == signature;
}

// The formats a marketplace page shows, by their first bytes; a BMP also by a binary header, since "BM" begins
// plain words as well.
bool hasPictureSignature(std::string_view bytes) {
    constexpr std::size_t kBmpHeaderBytes = 26;
    // A WebP needs "WEBP" at offset 8 after "RIFF". A BMP also needs at least 26 bytes and a first
    // kilobyte that does not read as text.
    return startsWith(bytes, "\xFF\xD8") || startsWith(bytes, "\x89PNG") || startsWith(bytes, "GIF87a") ||
           startsWith(bytes, "GIF89a") || (startsWith(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP") ||
           (startsWith(bytes, "BM") && bytes.size() >= kBmpHeaderBytes && !readsAsText(bytes));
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
    // The name comes from the captured address, not the http address, so both tries of one address
    // get the same digest. A timeout skips the second fetch, because that host already let a
    // request run out its deadline.
    if (image.name.size() > kLongestKnownName && !image.timedOut) {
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
    // Bytes above 0x7F count as text, so GBK pages read as text; empty input also reads as text.
    return std::none_of(probe.begin(), probe.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f') || byte == 0x7F;
    });
}

std::string pictureFault(std::string_view bytes) {
    if (bytes.empty()) {
        return "内容为空";
    }
    // Checked before the signature test, because the blank GIF begins with a valid GIF signature
    // and would pass it.
    if (bytes == blankGif()) {
        return "空白占位图";
    }
    if (bytes.size() > kMaxImageBytes) {
        return "内容过大";
    }
    // Only the part before the first zero byte is searched for "404", so binary data after a zero
    // byte is never searched.
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    if (text.find("404") != std::string_view::npos || !hasPictureSignature(bytes)) {
        return "不是图片";
    }
    return {};
}

bool isFailedDownload(std::string_view bytes) {
    return !pictureFault(bytes).empty();
}

MediaFailure downloadFailure(MediaPart part, const DownloadedImage& image) {
    // A transfer cause wins; the bytes are judged only when the transfer itself reported no cause.
    return {part, image.cause.empty() ? pictureFault(image.bytes) : image.cause, image.host};
}

std::string descriptionImageName(std::string_view capturedAddress, std::string_view bytes) {
    return web::md5Text(capturedAddress, true) + "." + imageTypeOf(bytes);
}

std::string imageAddressOf(std::string_view capturedAddress) {
    return "http://" + text::replaceAll(capturedAddress, "amp;", "");
}

std::string hostOfAddress(std::string_view address) {
    if (address.starts_with("//")) {
        address.remove_prefix(2);
    } else if (const std::size_t scheme = address.find("://"); scheme < address.find('/')) {
        address.remove_prefix(scheme + 3);
    }
    return std::string(address.substr(0, address.find_first_of(":/?#")));
}

const MediaFailure* SilentHosts::failureOf(std::string_view address) const {
    const std::string host = hostOfAddress(address);
    for (const MediaFailure& failure : m_failures) {
        // The first remembered failure for the host is returned; remember keeps duplicates, so a
        // later one for the same host is never found.
        if (failure.host == host) {
            return &failure;
        }
    }
    return nullptr;
}

void SilentHosts::remember(const MediaFailure& failure) {
    m_failures.push_back(failure);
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
