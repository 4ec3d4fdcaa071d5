/*
 * Reads and writes the list file, one row per line with fields split by "||". Reading converts
 * UTF-8 text to GBK first, then splits lines; the lenient parser skips bad lines, the strict one
 * rejects the whole text at the first. Writing cleans each field so it cannot split its line,
 * joins the fields in file order and replaces the file in one step.
 */
#include "itemlist/list_file.h"

#include "app/file_io.h"
#include "text/encoding.h"
#include "text/gbk_text.h"

namespace fenwright::itemlist {

namespace {
constexpr std::string_view kFieldSeparator = "||";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A byte in this range starts a two-byte GBK character.
bool isGbkLeadByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

// Length of a UTF-8 sequence from its first byte; 0 for continuation bytes and for bytes that
// cannot begin a well-formed sequence.
std::size_t utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// True for text that holds non-ASCII characters and is well-formed UTF-8 throughout. Chinese GBK text
// almost never is, so this tells a list saved by another editor from one of ours.
bool looksLikeUtf8(std::string_view text) {
    bool nonAscii = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = utf8SequenceLength(lead);
        // A sequence cut off by the end of the text also fails the test.
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        nonAscii = true;
        i += length;
    }
    // Pure ASCII gives false and is left as is, as it reads the same either way.
    return nonAscii;
}

std::string asGbk(std::string_view fileText) {
    // With the mark present the text is converted without the well-formedness test.
    if (fileText.starts_with(kUtf8Mark)) {
        return text::utf8ToGbk(fileText.substr(kUtf8Mark.size()));
    }
    if (looksLikeUtf8(fileText)) {
        return text::utf8ToGbk(fileText);
    }
    return std::string(fileText);
}
} // namespace

std::vector<ItemRow> parseListText(std::string_view fileText) {
    const std::string text = asGbk(fileText);
    std::vector<ItemRow> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text.
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view line(text.data() + start, end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        std::vector<std::string> fields = text::splitText(line, kFieldSeparator);
        // The file order is name, id, price, address, while ItemRow holds name, price, address,
        // id; hence the shuffled indexes.
        if (fields.size() == 4) {
            rows.push_back(
                ItemRow{std::move(fields[0]), std::move(fields[2]), std::move(fields[3]), std::move(fields[1])});
        }
        start = end + 1;
    }
    return rows;
}

StrictListText parseListTextStrictly(std::string_view fileText) {
    const std::string text = asGbk(fileText);
    StrictListText result;
    std::size_t start = 0;
    // number counts every line, blank ones too, so badLineNumber matches the line in the file.
    for (std::size_t number = 1; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view line(text.data() + start, end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        start = end + 1;
        if (text::trimBlanks(line).empty()) {
            continue;
        }
        std::vector<std::string> fields = text::splitText(line, kFieldSeparator);
        // A line ending in the separator gives three fields here, so the empty address is added
        // back.
        if (fields.size() == 3 && line.ends_with(kFieldSeparator)) {
            fields.emplace_back();
        }
        if (fields.size() != 4) {
            // Rows read so far are dropped, so a file with any bad line yields no rows.
            result.rows.clear();
            result.badLineNumber = number;
            result.badLine = std::string(line);
            return result;
        }
        result.rows.push_back(
            ItemRow{std::move(fields[0]), std::move(fields[2]), std::move(fields[3]), std::move(fields[1])});
    }
    return result;
}

std::string cleanListField(std::string_view field) {
    std::string clean(field);
    // replacing a pair keeps its first byte, and a "|" is never the lead byte of a GBK character
    for (std::size_t at = clean.find(kFieldSeparator); at != std::string::npos; at = clean.find(kFieldSeparator)) {
        clean.erase(at, 1);
    }
    if (!clean.ends_with('|')) {
        return clean;
    }
    std::size_t last = 0;
    // Steps two bytes over each GBK lead byte, so last ends on the first byte of the final
    // character.
    for (std::size_t i = 0; i < clean.size(); i += isGbkLeadByte(clean[i]) && i + 1 < clean.size() ? 2 : 1) {
        last = i;
    }
    if (last == clean.size() - 1) {
        clean.pop_back(); // a "|" of its own
    } else {
        clean += ' '; // the second byte of a character: a blank keeps it away from the separator
    }
    return clean;
}

std::string listFileText(const std::vector<ItemRow>& rows) {
    std::string text;
    for (const ItemRow& row : rows) {
        text += cleanListField(row.name);
        text += kFieldSeparator;
        text += cleanListField(row.id);
        text += kFieldSeparator;
        text += cleanListField(row.price);
        text += kFieldSeparator;
        text += cleanListField(row.address);
        text += "\r\n";
    }
    // Trimming also removes the CR LF after the last row.
    return text::trimBlanks(text);
}

std::optional<std::vector<ItemRow>> readListFile(const std::filesystem::path& path) {
    app::FileContent content = app::readFileBytes(path);
    // Any read state other than read gives std::nullopt.
    if (content.state != app::FileReadState::read) {
        return std::nullopt;
    }
    return parseListText(content.bytes);
}

bool writeListFile(const std::filesystem::path& path, const std::vector<ItemRow>& rows) {
    return !app::replaceFileAtomically(path, listFileText(rows));
}

} // namespace fenwright::itemlist
