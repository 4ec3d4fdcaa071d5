/*
 * Writes rows to an xlsx workbook through libxlsxwriter and can hand the file to an opener. Rows
 * hold GBK text, so every cell is converted to UTF-8 as it is written. All cells share one text
 * format, so ids and prices are not turned into numbers.
 */
#include "itemlist/list_sheet.h"

#include "itemlist/desktop_open.h"
#include "itemlist/item_list.h"
#include "text/encoding.h"

#include <array>
#include <string>
#include <xlsxwriter.h>

namespace fenwright::itemlist {

namespace {
bool writeText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const std::string& gbkText, lxw_format* text) {
    const std::string utf8 = text::gbkToUtf8(gbkText);
    // An empty conversion result is written as a blank cell that still carries the text format,
    // not as an empty string.
    if (utf8.empty()) {
        return worksheet_write_blank(sheet, row, column, text) == LXW_NO_ERROR;
    }
    return worksheet_write_string(sheet, row, column, utf8.c_str(), text) == LXW_NO_ERROR;
}
} // namespace

bool writeListSheet(const std::filesystem::path& path, const std::vector<ItemRow>& rows) {
    lxw_workbook* workbook = workbook_new(path.c_str());
    if (workbook == nullptr) {
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* text = workbook_add_format(workbook);
    // "@" is the spreadsheet number format that marks a cell as text.
    format_set_num_format(text, "@");
    bool ok = sheet != nullptr;
    const std::array<std::string, 3> headers{"宝贝名称", "宝贝价格", "宝贝地址"};
    // ok ends both loops at the first failed cell. The workbook is still closed below, so its
    // memory is always freed.
    for (lxw_col_t column = 0; ok && column < headers.size(); ++column) {
        ok = writeText(sheet, 0, column, headers[column], text);
    }
    for (std::size_t i = 0; ok && i < rows.size(); ++i) {
        // Sheet row 0 holds the headers, so list row i goes to sheet row i + 1.
        const auto row = static_cast<lxw_row_t>(i + 1);
        ok = writeText(sheet, row, 0, rows[i].name, text) && writeText(sheet, row, 1, rows[i].price, text) &&
             writeText(sheet, row, 2, rows[i].address, text);
    }
    // Closing writes the file and frees the workbook, also after a failed cell.
    const bool closed = workbook_close(workbook) == LXW_NO_ERROR;
    return ok && closed;
}

std::filesystem::path listSheetPath(const std::filesystem::path& dataFolder) {
    return dataFolder / "temp.xlsx";
}

bool openListSheet(const ItemList& list, const std::filesystem::path& dataFolder,
                   const std::function<bool(const std::filesystem::path&)>& open) {
    const std::filesystem::path path = listSheetPath(dataFolder);
    // The opener is called only after the sheet was fully written. An empty std::function falls
    // back to openWithDesktop.
    return writeListSheet(path, list.rows()) && (open ? open(path) : openWithDesktop(path));
}

} // namespace fenwright::itemlist
