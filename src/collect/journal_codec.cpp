/*
 * Encodes a job's journal as a sequence of frames. Each frame is an 8-byte prefix holding the
 * payload size and CRC, both little-endian, followed by a payload whose first byte is the entry
 * kind. decodeJournal walks the frames from the start: the first must be a header, and later ones
 * are items or, from format 2 on, marks for created files, dropped items and the finish. The first
 * frame that is incomplete, fails its CRC or does not decode ends the walk. Item entries keep
 * their frame's offset and size so that decodeEntryFrame can re-read one in place.
 */
#include "collect/journal_codec.h"

#include <array>

namespace fenwright::collect {
namespace {

// These byte values are written into every payload on disk, so the existing ones must keep their
// numbers.
enum class EntryKind : std::uint8_t { Header = 1, Item = 2, Created = 3, Finished = 4, Dropped = 5 };

// 2: the header holds the job's options, items what they went without, and the job's files are listed.
constexpr std::uint32_t kFormatVersion = 2;
// Four bytes of payload size, then four of CRC.
constexpr std::size_t kFrameBytes = 8;

// An entry holds the record's kept texts in the order of model::kRecordTexts; working documents are left out
// (the job drops them). That order is the format of journals already on disk.
constexpr std::uint32_t kEntryTexts = static_cast<std::uint32_t>(model::kRecordTexts.size());

// The standard reflected CRC-32, with its table built once on first use; this is what framed
// writes and payloadAt checks.
std::uint32_t crc32Of(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc = table[(crc ^ static_cast<unsigned char>(c)) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

// Least significant byte first: 0x01020304 goes out as 04 03 02 01.
void putNumber(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out += static_cast<char>((value >> shift) & 0xFFu);
    }
}

void putText(std::string& out, std::string_view text) {
    putNumber(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

void putTexts(std::string& out, const std::vector<std::string>& texts) {
    putNumber(out, static_cast<std::uint32_t>(texts.size()));
    for (const std::string& text : texts) {
        putText(out, text);
    }
}

// The prefix covers the payload only, kind byte included, so a one-byte Finished payload makes a
// 9-byte frame.
std::string framed(const std::string& payload) {
    std::string out;
    putNumber(out, static_cast<std::uint32_t>(payload.size()));
    putNumber(out, crc32Of(payload));
    return out + payload;
}

// Reads the fields of one payload; every read fails once the payload is used up.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    // m_at never passes the end, since it advances only after a successful check, so the
    // subtraction cannot wrap.
    bool number(std::uint32_t& value) {
        if (m_bytes.size() - m_at < 4) {
            return false;
        }
        value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_bytes[m_at + i])) << (8 * i);
        }
        m_at += 4;
        return true;
    }
    bool text(std::string& value) {
        std::uint32_t size = 0;
        if (!number(size) || m_bytes.size() - m_at < size) {
            return false;
        }
        value.assign(m_bytes.substr(m_at, size));
        m_at += size;
        return true;
    }
    bool texts(std::vector<std::string>& values) {
        std::uint32_t count = 0;
        // Every text takes at least four bytes, so a count above the bytes left cannot be valid.
        // Rejecting it keeps a corrupt count from sizing a huge vector.
        if (!number(count) || count > m_bytes.size() - m_at) {
            return false;
        }
        values.resize(count);
        for (std::string& value : values) {
            if (!text(value)) {
                return false;
            }
        }
        return true;
    }
    bool finished() const { return m_at == m_bytes.size(); }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

// Options are stored as one flat text list of name, value, name, value; an odd count is rejected.
bool readOptions(Reader& reader, std::vector<SnapshotField>& options) {
    std::vector<std::string> texts;
    if (!reader.texts(texts) || texts.size() % 2 != 0) {
        return false;
    }
    for (std::size_t i = 0; i < texts.size(); i += 2) {
        options.push_back({std::move(texts[i]), std::move(texts[i + 1])});
    }
    return true;
}

// The header, or why it cannot be read ("" when it is not a header at all).
std::optional<JournalHeader> decodeHeader(Reader& reader, std::string& problem) {
    JournalHeader header;
    std::uint32_t version = 0;
    std::uint32_t layout = 0;
    if (!reader.number(version)) {
        return std::nullopt;
    }
    // Only a newer version reports a problem. Every other failure leaves problem empty, and
    // decodeJournal fills it in later.
    if (version > kFormatVersion) {
        problem = "版本较新";
        return std::nullopt;
    }
    if (version == 0 || !reader.text(header.listKey) || !reader.text(header.packagePath) || !reader.number(layout) ||
        !reader.texts(header.imageFolderBefore)) {
        return std::nullopt;
    }
    header.formatVersion = static_cast<int>(version);
    // the part of a split job follows in journals that have one (always from format 2 on)
    std::uint32_t part = 1;
    // From version 2 on the part always follows. A version 1 header reads it only when bytes
    // remain; otherwise the part stays 1 and seriesPath stays empty. A part number of 0 is
    // rejected.
    if ((version >= 2 || !reader.finished()) &&
        (!reader.text(header.seriesPath) || !reader.number(part) || part == 0)) {
        return std::nullopt;
    }
    header.partNumber = static_cast<int>(part);
    if (version >= 2 && !readOptions(reader, header.options)) {
        return std::nullopt;
    }
    if (!reader.finished()) {
        return std::nullopt;
    }
    header.layout = model::layoutFromNumber(static_cast<int>(layout));
    return header;
}

std::optional<JournalEntry> decodeEntry(Reader& reader, int version) {
    JournalEntry entry;
    std::uint32_t itemNumber = 0;
    std::uint32_t isMall = 0;
    std::uint32_t count = 0;
    // The text count must equal kEntryTexts, so an entry written with a different set of record
    // texts fails here.
    if (!reader.number(itemNumber) || !reader.number(isMall) || !reader.number(count) || count != kEntryTexts) {
        return std::nullopt;
    }
    entry.itemNumber = static_cast<int>(itemNumber);
    entry.record.isMall = isMall != 0;
    for (const model::RecordText& text : model::kRecordTexts) {
        if (!reader.text(entry.record.*text.member)) {
            return std::nullopt;
        }
    }
    if (!reader.texts(entry.storedNames)) {
        return std::nullopt;
    }
    std::vector<SnapshotField> missing;
    // Version 1 entries carry no list of what they lacked. From version 2 on it is read as pairs
    // of what and cause, in the same layout as the options.
    if (version >= 2 && !readOptions(reader, missing)) {
        return std::nullopt;
    }
    for (SnapshotField& datum : missing) {
        entry.missing.push_back({std::move(datum.name), std::move(datum.value)});
    }
    if (!reader.finished()) {
        return std::nullopt;
    }
    return entry;
}

} // namespace

std::string encodeHeader(const JournalHeader& header) {
    std::string payload(1, static_cast<char>(EntryKind::Header));
    // Always written at the current version and with every optional field, so a fresh journal
    // decodes on the version 2 path.
    putNumber(payload, kFormatVersion);
    putText(payload, header.listKey);
    putText(payload, header.packagePath);
    // Stored as 4 for Assistant4 and as 5 for every other layout.
    putNumber(payload, header.layout == model::PackageLayout::Assistant4 ? 4u : 5u);
    putTexts(payload, header.imageFolderBefore);
    putText(payload, header.seriesPath);
    putNumber(payload, static_cast<std::uint32_t>(header.partNumber));
    std::vector<std::string> options;
    for (const SnapshotField& field : header.options) {
        options.push_back(field.name);
        options.push_back(field.value);
    }
    putTexts(payload, options);
    return framed(payload);
}

std::string encodeCreated(const std::string& name) {
    std::string payload(1, static_cast<char>(EntryKind::Created));
    putText(payload, name);
    return framed(payload);
}

std::string encodeDropped(const std::string& itemId) {
    std::string payload(1, static_cast<char>(EntryKind::Dropped));
    putText(payload, itemId);
    return framed(payload);
}

std::string encodeFinished() {
    return framed(std::string(1, static_cast<char>(EntryKind::Finished)));
}

std::string encodeEntry(int itemNumber, const model::ItemRecord& record, const std::vector<std::string>& storedNames,
                        const std::vector<MissingDatum>& missing) {
    std::string payload(1, static_cast<char>(EntryKind::Item));
    putNumber(payload, static_cast<std::uint32_t>(itemNumber));
    putNumber(payload, record.isMall ? 1u : 0u);
    putNumber(payload, kEntryTexts);
    for (const model::RecordText& text : model::kRecordTexts) {
        putText(payload, record.*text.member);
    }
    // Missing data is flattened into what, cause pairs so that decodeEntry can read it with
    // readOptions.
    putTexts(payload, storedNames);
    std::vector<std::string> lacks;
    for (const MissingDatum& datum : missing) {
        lacks.push_back(datum.what);
        lacks.push_back(datum.cause);
    }
    putTexts(payload, lacks);
    return framed(payload);
}

namespace {

// The payload of the frame at the start of `bytes`; none when the frame is not whole or its CRC differs.
std::optional<std::string_view> payloadAt(std::string_view bytes) {
    if (bytes.size() < kFrameBytes) {
        return std::nullopt;
    }
    Reader frame(bytes.substr(0, kFrameBytes));
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
    frame.number(size);
    frame.number(crc);
    // A size of 0 is rejected, so every payload handed on has its kind byte at index 0.
    if (bytes.size() - kFrameBytes < size || size == 0) {
        return std::nullopt;
    }
    const std::string_view payload = bytes.substr(kFrameBytes, size);
    if (crc32Of(payload) != crc) {
        return std::nullopt;
    }
    return payload;
}

std::optional<JournalEntry> itemOf(std::string_view payload, int version) {
    Reader reader(payload.substr(1));
    return static_cast<EntryKind>(payload[0]) == EntryKind::Item ? decodeEntry(reader, version) : std::nullopt;
}

// A Created or Finished entry added to `journal`; false when the payload is neither.
bool addMark(std::string_view payload, DecodedJournal& journal) {
    Reader reader(payload.substr(1));
    switch (static_cast<EntryKind>(payload[0])) {
    case EntryKind::Created: {
        std::string name;
        if (!reader.text(name) || !reader.finished()) {
            return false;
        }
        journal.created.push_back(std::move(name));
        return true;
    }
    case EntryKind::Dropped: {
        std::string itemId;
        if (!reader.text(itemId) || !reader.finished()) {
            return false;
        }
        std::erase_if(journal.entries, [&itemId](const JournalEntry& entry) { return entry.record.itemId == itemId; });
        return true;
    }
    case EntryKind::Finished:
        journal.finished = reader.finished();
        return journal.finished;
    default:
        return false;
    }
}

} // namespace

DecodedJournal decodeJournal(std::string_view bytes) {
    DecodedJournal journal;
    std::size_t at = 0;
    // Each pass takes the frame that starts where the previous one ended. Any failure breaks out
    // with validBytes still at the end of the last accepted frame.
    while (const std::optional<std::string_view> payload = payloadAt(bytes.substr(at))) {
        if (!journal.header) {
            Reader reader(payload->substr(1));
            journal.header = static_cast<EntryKind>((*payload)[0]) == EntryKind::Header
                                 ? decodeHeader(reader, journal.problem)
                                 : std::nullopt;
            if (!journal.header) {
                break;
            }
        } else if (static_cast<EntryKind>((*payload)[0]) != EntryKind::Item) {
            // A version 1 journal has no marks, so any non-item frame after its header ends the
            // walk.
            if (journal.header->formatVersion < 2 || !addMark(*payload, journal)) {
                break;
            }
        } else {
            std::optional<JournalEntry> entry = itemOf(*payload, journal.header->formatVersion);
            if (!entry) {
                break;
            }
            // at is the frame's start in the file, and size covers both prefix and payload: a
            // 100-byte payload at 60 gives offset 60 and size 108.
            entry->offset = at;
            entry->size = kFrameBytes + payload->size();
            journal.entries.push_back(std::move(*entry));
        }
        at += kFrameBytes + payload->size();
        journal.validBytes = at;
    }
    // Anything after the last accepted frame counts as a torn tail, whether it is a half-written
    // frame or later frames past a bad one.
    journal.tornTail = journal.validBytes != bytes.size();
    // A header that fails to decode without a version problem gets the fixed damaged text as its
    // problem.
    if (!journal.header && journal.problem.empty()) {
        journal.problem = "已损坏";
    }
    return journal;
}

std::optional<JournalEntry> decodeEntryFrame(std::string_view frame) {
    const std::optional<std::string_view> payload = payloadAt(frame);
    // The input must be exactly one whole frame with nothing after it. It is decoded as the
    // current format, and its offset is not set here.
    if (!payload || kFrameBytes + payload->size() != frame.size()) {
        return std::nullopt;
    }
    std::optional<JournalEntry> entry = itemOf(*payload, static_cast<int>(kFormatVersion));
    if (entry) {
        entry->size = frame.size();
    }
    return entry;
}

// Example: picture "a1:1:0:0|;b2:1:1:0|;" gives a1.tbi and b2.tbi. An entry with no colon, or with
// a colon at its start, adds no name. A descriptionFolder of "imgs/item7" adds item7.
std::vector<std::string> storedNamesOf(const model::ItemRecord& record) {
    std::vector<std::string> names;
    // every `picture` entry begins with the ".tbi" file's name up to its first ":" and ends in "|;"
    for (std::size_t at = 0; at < record.picture.size();) {
        const std::size_t end = record.picture.find("|;", at);
        const std::size_t colon = record.picture.find(':', at);
        if (colon != std::string::npos && colon > at && colon < end) {
            names.push_back(record.picture.substr(at, colon - at) + ".tbi");
        }
        if (end == std::string::npos) {
            break;
        }
        // Skips the two-character "|;" separator to reach the next entry's start.
        at = end + 2;
    }
    if (!record.descriptionFolder.empty()) {
        const std::size_t slash = record.descriptionFolder.find_last_of('/');
        names.push_back(slash == std::string::npos ? record.descriptionFolder
                                                   : record.descriptionFolder.substr(slash + 1));
    }
    return names;
}

} // namespace fenwright::collect
