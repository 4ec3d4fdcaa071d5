/*
 * Guesses an image's file extension by turning its leading bytes into hexadecimal text and
 * checking that text against a table of prefixes, taken in order. Data that matches no prefix gets
 * a name built from its own hex text.
 */
#include "media/image_type.h"

#include "web/digest.h"

namespace fenwright::media {
namespace {

struct Signature {
    std::string_view leadingHex;
    std::string_view extension;
};

// The first match decides, so the order matters.
constexpr Signature kSignatures[] = {
    {"FFD8", "jpg"},
    {"0000020000", "tga"},
    {"0000100000", "tga"},
    {"474946383961", "gif"},
    {"474946383761", "gif"},
    {"89504E47", "png"},
    {"424D", "bmp"},
    {"0A", "pcx"},
    {"4D4D", "tiff"},
    {"4949", "tiff"},
    {"0000010001002020", "ico"},
    {"0000020001002020", "cur"},
    {"464F524D", "iff"},
    {"52494646", "ani"},
};

} // namespace

std::string signatureText(std::string_view bytes) {
    // substr clamps, so data shorter than ten bytes gives shorter text, and empty data gives an
    // empty string.
    return web::bytesToHex(bytes.substr(0, 10));
}

std::string imageTypeOf(std::string_view bytes) {
    const std::string signature = signatureText(bytes);
    for (const Signature& known : kSignatures) {
        // A prefix of n hex digits checks n/2 bytes; an earlier, shorter prefix wins over any
        // later entry that begins with it.
        if (signature.starts_with(known.leadingHex)) {
            return std::string(known.extension);
        }
    }
    // Ten hex digits are five bytes; for empty data no prefix matches and the result is just
    // ".JPG".
    return signature.substr(0, 10) + ".JPG";
}

} // namespace fenwright::media
