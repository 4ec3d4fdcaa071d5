/*
 * Recognizes a package by its exact header and parses the records after it with a strict CSV
 * scanner that takes only the quoting the job's writer produces. readPackageFile loads the bytes
 * under a size cap and hands them to readPackageText. readPackageText tries the 5.X header, then
 * the 4.X one, and runs a RecordParser over the rest. RecordParser moves one cursor through the
 * body and counts file lines as it goes, so a refusal names the record and the line where it
 * began; any error discards every row.
 */
#include "package/package_reader.h"

#include "app/file_io.h"
#include "package/package_header.h"
#include "text/edge_text.h"

namespace fenwright::package {
namespace {

// A package is never larger than this; a larger file is surely something else.
constexpr std::size_t kMaxPackageBytes = std::size_t{2} << 30;

// Each refusal begins with kNotAPackage, so every message of a refused file starts the same way.
std::string refused(std::string_view why) {
    return std::string(kNotAPackage) + std::string(why);
}

// Where a record starts, for messages: its number among the records and its line in the file (both from 1).
struct Place {
    std::size_t record = 0;
    std::size_t line = 0;

    std::string text() const { return "第" + std::to_string(record) + "条记录（第" + std::to_string(line) + "行）"; }
};

// Reads the records after the header, one field per column each.
class RecordParser {
public:
    RecordParser(std::string_view body, std::size_t firstLine, std::size_t columnCount)
        : m_body(body), m_line(firstLine), m_columnCount(columnCount) {}

    // The rows, or empty with error set.
    std::vector<PackageRow> parse(std::string& error) {
        std::vector<PackageRow> rows;
        while (m_at < m_body.size()) {
            // The place is taken before parsing, so a record whose quoted fields span several
            // lines is reported at its first line.
            Place place{rows.size() + 1, m_line};
            PackageRow row;
            row.reserve(m_columnCount);
            if (!parseRecord(row, place, error)) {
                return {};
            }
            // The count is checked only once the record's CR LF is reached; one extra comma in a
            // row is refused here.
            if (row.size() != m_columnCount) {
                error = refused(place.text() + "有" + std::to_string(row.size()) + "个字段，应为" +
                                std::to_string(m_columnCount) + "个");
                return {};
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

private:
    // One record up to and including its CR LF.
    bool parseRecord(PackageRow& row, const Place& place, std::string& error) {
        for (;;) {
            PackageField field;
            // Only a leading double quote makes a field quoted; anything else, an empty field
            // included, is parsed as bare.
            const bool ok = m_at < m_body.size() && m_body[m_at] == '"' ? quotedField(field, place, error)
                                                                        : bareField(field, place, row, error);
            if (!ok) {
                return false;
            }
            row.push_back(std::move(field));
            // The body ran out without a CR LF, so the last record must end in CR LF too.
            if (m_at >= m_body.size()) {
                error = refused("文件在" + place.text() + "中间结束");
                return false;
            }
            if (m_body[m_at] == ',') {
                ++m_at;
                continue;
            }
            // the field ended at CR LF: the fields' own checks allow nothing else here
            m_at += 2;
            ++m_line;
            return true;
        }
    }

    bool quotedField(PackageField& field, const Place& place, std::string& error) {
        field.quoted = true;
        ++m_at;
        for (;;) {
            const std::size_t quote = m_body.find('"', m_at);
            if (quote == std::string_view::npos) {
                error = refused(place.text() + "的引号没有闭合");
                return false;
            }
            // Line breaks inside quotes still advance m_line, which keeps later places right.
            countLines(m_body.substr(m_at, quote - m_at));
            field.text.append(m_body.substr(m_at, quote - m_at));
            m_at = quote + 1;
            // A doubled quote stands for one: the body `"a""b",` gives the text a"b and the scan
            // goes on.
            if (m_at < m_body.size() && m_body[m_at] == '"') {
                field.text += '"';
                ++m_at;
                continue;
            }
            // A closing quote must be followed by a comma, CR LF or the end of the body.
            if (atFieldEnd()) {
                return true;
            }
            error = refused(place.text() + "的引号后面紧跟着其他文字");
            return false;
        }
    }

    bool bareField(PackageField& field, const Place& place, const PackageRow& row, std::string& error) {
        // A bare field stops at a comma, CR, LF or double quote. Only a comma or CR LF is accepted
        // there, so a quote or a lone CR or LF is refused, naming field row.size()+1.
        const std::size_t end = m_body.find_first_of(",\r\n\"", m_at);
        const std::size_t stop = end == std::string_view::npos ? m_body.size() : end;
        field.text.assign(m_body.substr(m_at, stop - m_at));
        m_at = stop;
        if (m_at >= m_body.size() || atFieldEnd()) {
            return true;
        }
        const std::string where = place.text() + "的第" + std::to_string(row.size() + 1) + "个字段";
        error = refused(m_body[m_at] == '"' ? where + "中间有引号" : where + "里有单独的换行符");
        return false;
    }

    bool atFieldEnd() const {
        // A CR ends a field only when an LF follows it.
        return m_at >= m_body.size() || m_body[m_at] == ',' ||
               (m_body[m_at] == '\r' && m_at + 1 < m_body.size() && m_body[m_at + 1] == '\n');
    }

    void countLines(std::string_view text) {
        for (const char c : text) {
            m_line += c == '\n' ? 1 : 0;
        }
    }

    std::string_view m_body;
    std::size_t m_at = 0;
    std::size_t m_line;
    std::size_t m_columnCount;
};

std::size_t lineCount(std::string_view text) {
    std::size_t lines = 0;
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

} // namespace

PackageReadResult readPackageText(std::string_view bytes) {
    // An empty file is refused before any header is compared.
    if (bytes.empty()) {
        return {std::nullopt, refused("文件是空的")};
    }
    for (const model::PackageLayout layout : {model::PackageLayout::Assistant5, model::PackageLayout::Assistant4}) {
        const std::string header = packageHeader(layout);
        if (bytes.substr(0, header.size()) != header) {
            continue;
        }
        std::string error;
        RecordParser parser(bytes.substr(header.size()), lineCount(header) + 1, model::packageColumns(layout).size());
        std::vector<PackageRow> rows = parser.parse(error);
        if (!error.empty()) {
            return {std::nullopt, error};
        }
        return {PackageDocument(layout, std::move(rows)), {}};
    }
    return {std::nullopt, refused("开头不是淘宝助理4.X或5.X数据包的表头（GBK编码）")};
}

PackageReadResult readPackageFile(const std::filesystem::path& path) {
    const app::FileContent content = app::readFileBytes(path, kMaxPackageBytes);
    // A missing file gets its own message; every other state other than read gets the generic one.
    if (content.state == app::FileReadState::missing) {
        return {std::nullopt, "找不到文件：" + text::gbkFileName(path)};
    }
    if (content.state != app::FileReadState::read) {
        return {std::nullopt, "无法读取文件：" + text::gbkFileName(path)};
    }
    return readPackageText(content.bytes);
}

} // namespace fenwright::package
