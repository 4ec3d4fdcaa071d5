/*
 * Tests the list file format: each line holds name, id, price and address separated by "||". Only
 * lines with exactly four fields and a non-empty last field become rows. Writing a file and
 * reading it back gives the same rows.
 */
#include "fake_page_source.h"
#include "itemlist/list_file.h"

#include <gtest/gtest.h>

namespace fenwright::itemlist {
namespace {

struct ParseCase {
    const char* name;
    std::string text;
    std::vector<ItemRow> expected;
};

TEST(ListFile, LinesWithExactlyFourFieldsBecomeRows) {
    const ItemRow dress{"连衣裙", "12.5", "http://i/1", "1"};
    // ItemRow lists name, price, address and id, while a line lists name, id, price and address.
    const ParseCase cases[] = {
        {"one line", "连衣裙||1||12.5||http://i/1\r\n", {dress}},
        {"no final line end", "连衣裙||1||12.5||http://i/1", {dress}},
        {"LF only", "连衣裙||1||12.5||http://i/1\nA||2||||b\n", {dress, {"A", "", "b", "2"}}},
        {"three fields skipped", "a||1||2\r\n连衣裙||1||12.5||http://i/1\r\n", {dress}},
        {"empty last field skipped", "a||1||2||\r\n", {}},
        {"five fields skipped", "a||1||2||3||4\r\n", {}},
        {"empty text", "", {}},
        {"UTF-8 file", testing::utf8(u8"连衣裙||1||12.5||http://i/1\r\n"), {dress}},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + testing::utf8(u8"连衣裙||1||12.5||http://i/1"), {dress}},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(parseListText(c.text), c.expected) << c.name;
    }
}

TEST(ListFile, WriteThenReadGivesTheSameRows) {
    const std::vector<ItemRow> rows{
        {"连衣裙 新款", "", "http://item.test/item.htm?id=1", "1"},
        {"茶杯", "9.90", "http://item.test/item.htm?id=2", "2"},
        {"茶杯", "2.5", "http://item.test/item.htm?id=3", "3"},
    };
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("fenwright-list-" + std::to_string(::getpid()) + ".txt");
    ASSERT_TRUE(writeListFile(path, rows));
    EXPECT_EQ(readListFile(path), rows);
    std::filesystem::remove(path);
    // A missing file reads as no value, not as an empty list.
    EXPECT_FALSE(readListFile(path).has_value());
}

TEST(ListFile, ExportTextIsTrimmedButKeepsTheLastLineEnd) {
    // Fields are trimmed, so " a" is written as "a". Every line, the last included, ends in CRLF,
    // and an empty list gives empty text.
    EXPECT_EQ(listFileText({{" a", "p", "addr", "1"}, {"b", "", "x", "2"}}), "a||1||p||addr\r\nb||2||||x\r\n");
    EXPECT_EQ(listFileText({}), "");
}

} // namespace
} // namespace fenwright::itemlist
