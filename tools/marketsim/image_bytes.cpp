#include "marketsim/image_bytes.h"

#include <algorithm>
#include <vector>
#include <zlib.h>

namespace marketsim {
namespace {

constexpr int kJpegBlocks = 2; // 2x2 blocks of 8x8 pixels
constexpr std::size_t kMaxSegmentPayload = 65533;

// Writes bits most significant first, with the 0xFF byte stuffing of JPEG entropy data.
class BitWriter {
public:
    void put(unsigned value, int count) {
        for (int bit = count - 1; bit >= 0; --bit) {
            m_byte = static_cast<unsigned char>((m_byte << 1) | ((value >> bit) & 1u));
            if (++m_filled == 8) {
                flushByte();
            }
        }
    }
    // Pads the last byte with one bits, as the format asks.
    std::string finish() {
        while (m_filled != 0) {
            put(1, 1);
        }
        return m_bytes;
    }

private:
    void flushByte() {
        m_bytes += static_cast<char>(m_byte);
        if (m_byte == 0xFF) {
            m_bytes += '\0';
        }
        m_byte = 0;
        m_filled = 0;
    }
    std::string m_bytes;
    unsigned char m_byte = 0;
    int m_filled = 0;
};

std::string bigEndian16(std::size_t value) {
    return {static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

std::string segment(unsigned char marker, const std::string& payload) {
    return std::string{'\xFF', static_cast<char>(marker)} + bigEndian16(payload.size() + 2) + payload;
}

int bitLength(int value) {
    int magnitude = value < 0 ? -value : value;
    int length = 0;
    while (magnitude != 0) {
        ++length;
        magnitude >>= 1;
    }
    return length;
}

// The quantised DC coefficient of a flat 8x8 block with this sample value (quantiser 1).
int flatDc(double sample) {
    const int level = static_cast<int>(sample + 0.5) - 128;
    return 8 * level;
}

std::string jpegTables() {
    std::string quantiser(1, '\0');
    quantiser.append(64, '\x01');
    // DC table: the twelve magnitude categories, four-bit codes each; AC table: end-of-block only, code "0"
    std::string dc = std::string(1, '\x00') + std::string(3, '\0') + '\x0C' + std::string(12, '\0');
    for (char category = 0; category < 12; ++category) {
        dc += category;
    }
    std::string ac = std::string(1, '\x10') + '\x01' + std::string(15, '\0') + '\x00';
    return segment(0xDB, quantiser) + segment(0xC4, dc + ac);
}

std::string jpegScan(Colour colour) {
    const double r = colour.red;
    const double g = colour.green;
    const double b = colour.blue;
    const int dc[3] = {flatDc(0.299 * r + 0.587 * g + 0.114 * b), flatDc(128 - 0.168736 * r - 0.331264 * g + 0.5 * b),
                       flatDc(128 + 0.5 * r - 0.418688 * g - 0.081312 * b)};
    BitWriter bits;
    for (int block = 0; block < kJpegBlocks * kJpegBlocks; ++block) {
        for (int component = 0; component < 3; ++component) {
            // each block's DC is coded as the difference from the previous block of its component
            const int difference = block == 0 ? dc[component] : 0;
            const int category = bitLength(difference);
            bits.put(static_cast<unsigned>(category), 4);
            if (category != 0) {
                const int coded = difference < 0 ? difference + (1 << category) - 1 : difference;
                bits.put(static_cast<unsigned>(coded), category);
            }
            bits.put(0, 1); // end of block: every AC coefficient is zero
        }
    }
    return bits.finish();
}

std::string pngChunk(const std::string& type, const std::string& data) {
    std::string chunk = bigEndian16(data.size() >> 16) + bigEndian16(data.size() & 0xFFFF) + type + data;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(chunk.data() + 4),
                            static_cast<uInt>(chunk.size() - 4));
    return chunk + bigEndian16(crc >> 16) + bigEndian16(crc & 0xFFFF);
}

} // namespace

Colour colourOf(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return {static_cast<std::uint8_t>(hash), static_cast<std::uint8_t>(hash >> 8),
            static_cast<std::uint8_t>(hash >> 16)};
}

std::string jpegBytes(Colour colour, std::size_t exactSize) {
    const std::string side = bigEndian16(8 * kJpegBlocks);
    const std::string frame = std::string(1, '\x08') + side + side + '\x03' + "\x01\x11" + std::string(1, '\0') +
                              "\x02\x11" + std::string(1, '\0') + "\x03\x11" + std::string(1, '\0');
    const std::string scanHeader = std::string(1, '\x03') + "\x01" + std::string(1, '\0') + "\x02" +
                                   std::string(1, '\0') + "\x03" + std::string(1, '\0') + std::string(1, '\0') +
                                   "\x3F" + std::string(1, '\0');
    const std::string head = std::string("\xFF\xD8", 2);
    const std::string rest =
        jpegTables() + segment(0xC0, frame) + segment(0xDA, scanHeader) + jpegScan(colour) + std::string("\xFF\xD9", 2);
    std::string filler;
    std::string tail;
    std::size_t missing = exactSize > head.size() + rest.size() ? exactSize - head.size() - rest.size() : 0;
    while (missing >= 4) {
        // a comment segment costs four bytes besides its payload; never leave one to three bytes to fill
        std::size_t payload = std::min(kMaxSegmentPayload, missing - 4);
        if (missing - 4 - payload != 0 && missing - 4 - payload < 4) {
            payload -= 4;
        }
        filler += segment(0xFE, std::string(payload, 'x'));
        missing -= payload + 4;
    }
    // fewer than four bytes to fill: zero bytes after the end marker, which viewers ignore
    tail.assign(missing, '\0');
    return head + filler + rest + tail;
}

std::string pngBytes(Colour colour) {
    constexpr int kSide = 16;
    std::string raw;
    for (int row = 0; row < kSide; ++row) {
        raw += '\0'; // filter type none
        for (int column = 0; column < kSide; ++column) {
            raw += static_cast<char>(colour.red);
            raw += static_cast<char>(colour.green);
            raw += static_cast<char>(colour.blue);
        }
    }
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(raw.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
    const std::string header = bigEndian16(0) + bigEndian16(kSide) + bigEndian16(0) + bigEndian16(kSide) + "\x08\x02" +
                               std::string(3, '\0'); // 8-bit RGB, deflate, no filter set, no interlace
    return std::string("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packedSize)) +
           pngChunk("IEND", "");
}

std::string gifBytes(Colour colour) {
    constexpr int kSide = 8;
    std::string gif = "GIF89a";
    gif += std::string{kSide, 0, kSide, 0};
    gif += std::string{'\x80', 0, 0}; // a global table of two colours
    gif += std::string{static_cast<char>(colour.red), static_cast<char>(colour.green), static_cast<char>(colour.blue)};
    gif += std::string(3, '\xFF');
    gif += std::string{',', 0, 0, 0, 0, kSide, 0, kSide, 0, 0};
    // LZW with two-bit roots: a clear code before every two pixels keeps every code three bits wide
    unsigned accumulator = 0;
    int filled = 0;
    std::string data;
    auto put = [&](unsigned code) {
        accumulator |= code << filled;
        filled += 3;
        while (filled >= 8) {
            data += static_cast<char>(accumulator & 0xFF);
            accumulator >>= 8;
            filled -= 8;
        }
    };
    for (int pixel = 0; pixel < kSide * kSide; pixel += 2) {
        put(4);
        put(0);
        put(0);
    }
    put(5);
    if (filled > 0) {
        data += static_cast<char>(accumulator & 0xFF);
    }
    gif += '\x02';
    gif += static_cast<char>(data.size());
    gif += data;
    gif += std::string(1, '\0');
    gif += ';';
    return gif;
}

const std::string& blankGifBytes() {
    static const std::string bytes(
        "\x47\x49\x46\x38\x39\x61\x01\x00\x01\x00\x91\x00\x00\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00\x00\x00\x21\xF9"
        "\x04\x01\x00\x00\x02\x00\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x54\x01\x00\x3B",
        49);
    return bytes;
}

} // namespace marketsim
