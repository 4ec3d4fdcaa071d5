/*
 * Lays out the package show table from fixed-width columns plus a title column and a problems
 * column. Those two split the remaining terminal width three to two. Each cell is cut at a GBK
 * character boundary and padded, then each joined line is cut to the terminal width. Package text
 * passes through printableText before it reaches a cell. Problems are read in one pass alongside
 * the rows.
 */
#include "cli/package_table.h"

#include "package/review_summary.h"
#include "text/gbk_text.h"

#include <algorithm>
#include <array>

namespace fenwright::cli {
namespace {

enum class Align { left, right };

struct TableColumn {
    const char* caption;
    std::size_t width; // 0: shares what the fixed columns leave
    Align align;
};

// id, title, price, stock, SKUs, pictures, description characters, problems
constexpr std::array<TableColumn, 8> kColumns = {{{"ID", 12, Align::left},
                                                  {"标题", 0, Align::left},
                                                  {"价格", 9, Align::right},
                                                  {"库存", 6, Align::right},
                                                  {"SKU", 4, Align::right},
                                                  {"图片", 4, Align::right},
                                                  {"描述字数", 8, Align::right},
                                                  {"问题", 0, Align::left}}};
constexpr std::size_t kTitle = 1;
constexpr std::size_t kProblems = 7;
constexpr std::size_t kGap = 1;
// Twice this is the combined width the title and problems columns fall back to when the terminal
// leaves less.
constexpr std::size_t kNarrowest = 4;

// The text cut at a character boundary to at most width columns, ".." marking a cut, then padded to width.
std::string fitted(std::string_view text, std::size_t width, Align align) {
    std::string cell(text);
    if (cell.size() > width) {
        // Two columns are kept for '..'. At width 1 the cell becomes a single '.', and at width 0
        // it becomes empty.
        const std::size_t room = width >= 2 ? width - 2 : 0;
        std::size_t end = 0;
        // Steps over whole characters so a two-byte GBK character is never split. For example,
        // width 6 keeps up to 4 bytes of text, then '..'.
        while (end < cell.size() && end + text::gbkCharLength(cell, end) <= room) {
            end += text::gbkCharLength(cell, end);
        }
        cell = cell.substr(0, end) + std::string(std::min<std::size_t>(width - end, 2), '.');
    }
    // The cell is at most width bytes here, so the padding length cannot wrap around.
    const std::string padding(width - cell.size(), ' ');
    return align == Align::left ? cell + padding : padding + cell;
}

// The widths of the columns for a terminal of the given width.
std::array<std::size_t, kColumns.size()> columnWidths(std::size_t width) {
    std::array<std::size_t, kColumns.size()> widths{};
    // Starts with the gaps between the eight columns; the two zero-width columns add nothing in
    // the loop.
    std::size_t fixed = (kColumns.size() - 1) * kGap;
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        widths[i] = kColumns[i].width;
        fixed += widths[i];
    }
    // Example: the fixed columns take 43 and the gaps 7, so 50 in all. A 100-wide terminal leaves
    // 50, giving the title 30 and problems 20. At 58 or less the pair gets 8, split 4 and 4, and
    // tableLine cuts the overlong line.
    const std::size_t left = width > fixed + 2 * kNarrowest ? width - fixed : 2 * kNarrowest;
    widths[kTitle] = left * 3 / 5;
    widths[kProblems] = left - widths[kTitle];
    return widths;
}

// One line of the table; a terminal too narrow even for the fixed columns gets the line's start.
std::string tableLine(const std::array<std::string, kColumns.size()>& cells,
                      const std::array<std::size_t, kColumns.size()>& widths, std::size_t width) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        line += (i == 0 ? "" : std::string(kGap, ' ')) + fitted(cells[i], widths[i], kColumns[i].align);
    }
    std::size_t end = 0;
    // Cuts the joined line at a character boundary to the terminal width, which covers terminals
    // too narrow for the fixed columns.
    while (end < line.size() && end + text::gbkCharLength(line, end) <= width) {
        end += text::gbkCharLength(line, end);
    }
    line.resize(end);
    // Drops the padding left at the end by left-aligned cells.
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

} // namespace

std::string printableText(std::string_view gbk) {
    std::string text;
    text.reserve(gbk.size());
    for (std::size_t at = 0; at < gbk.size();) {
        const std::size_t length = text::gbkCharLength(gbk, at);
        const auto first = static_cast<unsigned char>(gbk[at]);
        // Only single-byte C0 controls and DEL are replaced. Two-byte characters are copied whole,
        // so their second byte is never tested.
        if (length == 1 && (first < 0x20 || first == 0x7F)) {
            text += '?';
        } else {
            text.append(gbk.substr(at, length));
        }
        at += length;
    }
    return text;
}

std::vector<std::string> packageTable(const package::PackageDocument& document,
                                      const std::vector<package::Problem>& problems, std::size_t width) {
    const auto widths = columnWidths(width);
    std::array<std::string, kColumns.size()> cells;
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        cells[i] = kColumns[i].caption;
    }
    std::vector<std::string> lines{tableLine(cells, widths, width)};
    auto problem = problems.begin();
    for (std::size_t row = 0; row < document.rowCount(); ++row) {
        const package::ReviewSummary summary = package::summarizeRow(document, row);
        std::string reasons;
        std::size_t count = 0;
        // Moves the shared problem iterator only over this row's problems, so the problems must
        // come sorted by row. Reasons are joined with a full-width semicolon.
        for (; problem != problems.end() && problem->row == row; ++problem, ++count) {
            reasons += (reasons.empty() ? "" : "；") + problem->reason;
        }
        cells = {printableText(summary.itemId),
                 printableText(summary.title),
                 printableText(summary.price),
                 printableText(summary.stock),
                 std::to_string(summary.skuCount),
                 std::to_string(summary.pictureCount),
                 std::to_string(summary.descriptionChars),
                 count == 0 ? std::string() : std::to_string(count) + "：" + printableText(reasons)};
        lines.push_back(tableLine(cells, widths, width));
    }
    return lines;
}

} // namespace fenwright::cli
