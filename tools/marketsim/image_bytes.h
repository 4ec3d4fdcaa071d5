#pragma once

#include <cstdint>
#include <string>

// Real picture files the image host serves, made in memory: a baseline JPEG, a PNG and a GIF of one colour,
// small enough to stay cheap and valid enough for any picture viewer.
namespace marketsim {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// A colour that depends only on the text (an image path), so the same address always shows the same picture.
Colour colourOf(const std::string& text);

// A 16x16 baseline JPEG of one colour; with `exactSize` larger than the picture, comment segments fill it up to
// exactly that many bytes.
std::string jpegBytes(Colour colour, std::size_t exactSize = 0);
// A 16x16 truecolour PNG of one colour (zlib-compressed scanlines).
std::string pngBytes(Colour colour);
// An 8x8 GIF89a of one colour.
std::string gifBytes(Colour colour);

// The 49-byte 1x1 GIF the marketplace's image host sends for a missing picture.
const std::string& blankGifBytes();

} // namespace marketsim
