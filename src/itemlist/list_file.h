#pragma once

#include "itemlist/item_row.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fenwright::itemlist {

// The list file: GBK text, one item per line as name||id||price||address, CR LF after every line.

// The rows of a list file's text. Lines that do not hold exactly four fields are skipped; a file in
// UTF-8 (with or without a byte-order mark) is read as UTF-8 and converted.
std::vector<ItemRow> parseListText(std::string_view fileText);
// The text of a list file holding the rows, with blanks trimmed from both ends of the whole text.
std::string listFileText(const std::vector<ItemRow>& rows);

// The rows of a list file; std::nullopt when it cannot be read.
std::optional<std::vector<ItemRow>> readListFile(const std::filesystem::path& path);
// Writes the rows as the file's whole content, replacing it in one step; false when that failed.
bool writeListFile(const std::filesystem::path& path, const std::vector<ItemRow>& rows);

} // namespace fenwright::itemlist
