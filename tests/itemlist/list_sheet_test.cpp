/*
 * Checks the spreadsheet writer by writing a two-row list to a temporary .xlsx file. It then opens
 * the archive with minizip and searches the raw XML of the shared strings, the styles and the
 * first worksheet for the expected content. zipEntry returns an empty string when the archive or
 * entry cannot be opened, so a missing entry makes the later finds fail instead of crashing.
 */
#include "fake_page_source.h"
#include "itemlist/list_sheet.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <unistd.h>

namespace fenwright::itemlist {
namespace {

// The third argument 1 makes minizip match the entry name case-sensitively. The entry is read in
// 4096-byte chunks until unzReadCurrentFile returns 0 at the end or a negative error code; either
// ends the loop, so a read error keeps the bytes read so far.
std::string zipEntry(const std::filesystem::path& archive, const char* name) {
    unzFile zip = unzOpen64(archive.c_str());
    if (zip == nullptr) {
        return {};
    }
    std::string content;
    if (unzLocateFile(zip, name, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[4096];
        int read = 0;
        while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
            content.append(buffer, static_cast<std::size_t>(read));
        }
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return content;
}

TEST(ListSheet, HeadersAndRowsAsTextCells) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("fenwright-sheet-" + std::to_string(::getpid()) + ".xlsx");
    // Four fields go in per row, but the sheet is A1:C3: one header row plus two rows of three
    // columns, so 3 × 3 = 9 cells. The price "0012.50" must appear among the shared strings, which
    // shows it was stored as text and not as a number.
    ASSERT_TRUE(writeListSheet(path, {{"连衣裙", "0012.50", "http://i/1", "1"}, {"茶杯", "", "http://i/2", "2"}}));

    const std::string strings = zipEntry(path, "xl/sharedStrings.xml");
    for (const char8_t* text : {u8"宝贝名称", u8"宝贝价格", u8"宝贝地址", u8"连衣裙", u8"0012.50", u8"茶杯"}) {
        EXPECT_NE(strings.find(testing::utf8(text)), std::string::npos) << testing::utf8(text);
    }
    // The one cell style beside the default is the text format "@", and every written cell carries it.
    EXPECT_NE(zipEntry(path, "xl/styles.xml").find("formatCode=\"@\""), std::string::npos);
    const std::string sheet = zipEntry(path, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<dimension ref=\"A1:C3\"/>"), std::string::npos);
    std::size_t cells = 0;
    // The first blank after "<c r=" ends the cell reference, and s="1" must follow it, so every
    // cell needs the text style, including the empty price of the second row.
    for (std::size_t at = sheet.find("<c r="); at != std::string::npos; at = sheet.find("<c r=", at + 1)) {
        ++cells;
        EXPECT_EQ(sheet.substr(sheet.find(' ', at + 5), 6), " s=\"1\"") << sheet.substr(at, 30);
    }
    EXPECT_EQ(cells, 9u);
    std::filesystem::remove(path);

    // A file in a folder that does not exist must make the writer report failure.
    EXPECT_FALSE(writeListSheet("/nonexistent-folder/x.xlsx", {}));
}

} // namespace
} // namespace fenwright::itemlist
