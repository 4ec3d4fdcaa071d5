/*
 * Builds a whole ZIP archive in memory. Each entry is deflated, with its CRC taken over the
 * uncompressed bytes, and its local header and data go into the archive while its central header
 * goes into a separate buffer. After the last entry that buffer and the end record follow. Each
 * central header stores where its local header began, and the end record stores where the
 * directory starts.
 */
#include "marketsim/zip_writer.h"

#include <cstdint>
#include <stdexcept>
#include <zlib.h>

namespace marketsim {
namespace {

// ZIP fields are little-endian; put32 writes the low half first.
void put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

std::string rawDeflate(const std::string& bytes) {
    z_stream stream{};
    // negative window bits: a bare deflate stream, as ZIP stores it
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("marketsim: deflateInit2 failed");
    }
    // deflateBound covers the worst case, so one Z_FINISH call completes the stream, and the
    // buffer is then cut to total_out.
    std::string out(deflateBound(&stream, bytes.size()) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Fixed 2017-07-12 02:14 in DOS form; a zero date is invalid.
constexpr std::uint32_t kDosTime = (2 << 11) | (14 << 5);
// DOS time puts hours from bit 11 and minutes from bit 5, leaving the halved seconds zero; the
// date puts years since 1980 from bit 9, the month from bit 5 and the day in the low bits.
constexpr std::uint32_t kDosDate = ((2017 - 1980) << 9) | (7 << 5) | 12;

} // namespace

std::string zipArchive(const std::vector<ZipEntry>& entries) {
    std::string archive;
    std::string directory;
    for (const ZipEntry& entry : entries) {
        const std::string packed = rawDeflate(entry.bytes);
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.bytes.data()), static_cast<uInt>(entry.bytes.size())));
        // Taken before the local header is appended, so it points at that header's signature.
        const auto offset = static_cast<std::uint32_t>(archive.size());
        auto header = [&](std::string& out, bool central) {
            put32(out, central ? 0x02014b50 : 0x04034b50);
            if (central) {
                put16(out, (3 << 8) | 20); // made by Unix, so the external attributes carry the file mode
            }
            // Version needed 20, no flags, method 8 (deflate), then the fixed time and date.
            put16(out, 20);
            put16(out, 0);
            put16(out, 8);
            put16(out, kDosTime);
            put16(out, kDosDate);
            put32(out, crc);
            put32(out, static_cast<std::uint32_t>(packed.size()));
            put32(out, static_cast<std::uint32_t>(entry.bytes.size()));
            put16(out, static_cast<std::uint32_t>(entry.name.size()));
            put16(out, 0);
            if (central) {
                // Central-only fields: comment length, disk number and internal attributes, then
                // the Unix mode in the high 16 bits of the external attributes (0120777 for a
                // link, 0100644 for a file), then the local header's offset.
                put16(out, 0);
                put16(out, 0);
                put16(out, 0);
                put32(out, (entry.symlink ? 0120777u : 0100644u) << 16);
                put32(out, offset);
            }
            out += entry.name;
        };
        header(archive, false);
        archive += packed;
        header(directory, true);
    }
    const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    // End record: both disk numbers zero, the entry count for this disk and in total, the
    // directory's size and offset, and no comment.
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, static_cast<std::uint32_t>(entries.size()));
    put16(archive, static_cast<std::uint32_t>(entries.size()));
    put32(archive, static_cast<std::uint32_t>(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    return archive;
}

} // namespace marketsim
