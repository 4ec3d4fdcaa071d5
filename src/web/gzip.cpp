/*
 * Inflates one gzip stream with zlib into a string, 8 KiB of output at a time, and stops at
 * maxBytes. gunzip also reports whether the stream ended inside the bound; gunzipBytes keeps only
 * the bytes.
 */
#include "web/gzip.h"

#include <array>
#include <zlib.h>

namespace fenwright::web {

std::string gunzipBytes(std::string_view bytes, std::size_t maxBytes) {
    return gunzip(bytes, maxBytes).bytes;
}

GunzipResult gunzip(std::string_view bytes, std::size_t maxBytes) {
    std::string output;
    z_stream stream{};
    // Adding 16 to the window bits makes zlib accept only gzip framing, so input in any other
    // format stops at the first inflate.
    constexpr int kGzipOnly = 16 + MAX_WBITS;
    if (inflateInit2(&stream, kGzipOnly) != Z_OK) {
        return {};
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::array<char, 8192> buffer{};
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        status = inflate(&stream, Z_NO_FLUSH);
        output.append(buffer.data(), buffer.size() - stream.avail_out);
        // With maxBytes 10000, the second 8192-byte chunk brings the total to 16384; it is cut to
        // 10000 and reported as not whole. Exactly 10000 bytes counts as whole only when the
        // stream ended there.
        if (output.size() > maxBytes || (output.size() == maxBytes && status != Z_STREAM_END)) {
            output.resize(maxBytes);
            status = Z_DATA_ERROR; // cut off at the bound
            break;
        }
        if (status == Z_BUF_ERROR && stream.avail_out != 0) {
            break; // input ran out before the stream ended
        }
        // With the output buffer full, Z_BUF_ERROR only means there was no room, so the loop goes
        // on with a fresh buffer.
        if (status == Z_BUF_ERROR) {
            status = Z_OK;
        }
    }
    inflateEnd(&stream);
    return {std::move(output), status == Z_STREAM_END};
}

} // namespace fenwright::web
