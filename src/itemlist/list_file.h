#pragma once

#include "itemlist/item_row.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fenwright::itemlist {

// The list file: GBK text, one item per line as name||id||price||address, CR LF after every line.

// The rows of a list file's text, as "导入列表" reads it. Lines that do not hold exactly four fields are skipped;
// a file in UTF-8 (with or without a byte-order mark) is read as UTF-8 and converted.
std::vector<ItemRow> parseListText(std::string_view fileText);

// A list file read by a command that will write it back: every line must be a row, or nothing is taken.
struct StrictListText {
    std::vector<ItemRow> rows;
    std::size_t badLineNumber = 0; // 1-based; 0 when every line is a row (blank lines count as none)
    std::string badLine;           // GBK, the first line that is not a row
};
// Like parseListText, but a line that is neither blank nor a row stops the reading at that line. A row whose
// address is empty ("name||id||price||", as listFileText writes it) counts as a row.
StrictListText parseListTextStrictly(std::string_view fileText);

// A field as it may stand in a list file: no "||" inside and no "|" at its end, so that it cannot split its
// line; "||" becomes "|".
std::string cleanListField(std::string_view field);
// The text of a list file holding the rows (each field cleaned), blanks trimmed from both ends of the text.
std::string listFileText(const std::vector<ItemRow>& rows);

// The rows of a list file; std::nullopt when it cannot be read.
std::optional<std::vector<ItemRow>> readListFile(const std::filesystem::path& path);
// Writes the rows as the file's whole content, replacing it in one step; false when that failed.
bool writeListFile(const std::filesystem::path& path, const std::vector<ItemRow>& rows);

} // namespace fenwright::itemlist
