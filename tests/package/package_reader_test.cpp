/*
 * Builds packages with packageContent from records with awkward titles and holds readPackageText
 * and readPackageFile to them. The document they return gives fields by key or by column title,
 * its row count, its layout and its text. A failure comes back as an error string beginning with
 * kNotAPackage.
 */
#include "package/package_header.h"
#include "package/package_reader.h"
#include "package/package_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

// The reader gives back what the writer wrote, field by field and byte for byte, and refuses anything else with
// one message that says where.
namespace fenwright::package {
namespace {

using model::PackageLayout;

// The round-trip and empty-package tests run over both layouts.
constexpr PackageLayout kLayouts[] = {PackageLayout::Assistant5, PackageLayout::Assistant4};

// Titles a page can hand the job: quotes, commas, line breaks, the old placeholder, GBK characters whose second
// byte is "|" or "\" (丨 is A8 7C, 表 is B1 ED, 乗 is 81 5C), blanks at the ends and nothing at all.
const std::string kHostileTitles[] = {
    "他说\"好\"，买",    "a,b,,c",     "第一行\r\n第二行", "只有\n换行", "只有\r回车", "|*|占位|*|",
    "丨竖线丨",          "乗\\反斜杠", "  两头空格  ",     "",           "\"",         "\"\"",
    ",\r\n\",\"\r\n,\"",
};

// Records differ only in title and id, 700000000000 + n. Their other fields carry quotes, commas,
// CR LF and &quot; entities that the writer must quote or rewrite.
model::ItemRecord recordWithTitle(const std::string& title, int n) {
    model::ItemRecord record;
    record.title = title;
    record.itemId = std::to_string(700000000000 + n);
    record.num_id = record.itemId;
    record.price = "12.50";
    record.num = "3";
    // The writer turns &quot; into two single quotes, and in the four layout it also adds a
    // closing ";", as the key-and-title cases show.
    record.propAlias = "1627207:28320:&quot;深红&quot;";
    record.inputValues = "a,b";
    record.description = "<p style=\"color:red\">描述, \"引号\"</p>\r\n";
    record.wireless_desc = "<wapDesc><img>/tmp/a.jpg</img></wapDesc>";
    record.picture = "abc:1:0:|;";
    record.skuProps = "12.50:1::1627207:28320;";
    // a bare column holding what would split the record
    record.cid = "1,2";
    return record;
}

TEST(PackageReader, WhatTheWriterWroteReadsBackFieldByFieldAndWritesTheSameBytes) {
    for (const PackageLayout layout : kLayouts) {
        std::vector<model::ItemRecord> records;
        int n = 0;
        for (const std::string& title : kHostileTitles) {
            records.push_back(recordWithTitle(title, ++n));
        }
        const std::string bytes = packageContent(records, layout, "https://mall.sim.test");
        const PackageReadResult read = readPackageText(bytes);
        ASSERT_TRUE(read.document) << read.error;
        EXPECT_EQ(read.document->layout(), layout);
        ASSERT_EQ(read.document->rowCount(), records.size());
        for (std::size_t row = 0; row < records.size(); ++row) {
            EXPECT_EQ(read.document->field(row, "title"), records[row].title) << row;
            EXPECT_EQ(read.document->field(row, "cid"), "1,2");
            EXPECT_EQ(read.document->field(row, "description"), records[row].description);
            EXPECT_EQ(read.document->field(row, "num_id"), records[row].itemId);
        }
        // text() must give back the input bytes exactly, so reading a written package and writing
        // it again changes nothing.
        EXPECT_EQ(read.document->text(), bytes) << "layout " << static_cast<int>(layout);
    }
}

TEST(PackageReader, FieldsAreFoundByKeyOrTitleAsTheLayoutNamesThem) {
    const model::ItemRecord record = recordWithTitle("茶杯", 1);
    const struct {
        PackageLayout layout;
        const char* name;
        std::string expected;
    } cases[] = {
        {PackageLayout::Assistant5, "title", "茶杯"},
        {PackageLayout::Assistant5, "宝贝名称", "茶杯"},
        {PackageLayout::Assistant5, "propAlias", "1627207:28320:''深红''"},
        {PackageLayout::Assistant5, "stuff_status", "1"},
        {PackageLayout::Assistant5, "wireless_desc", record.wireless_desc},
        {PackageLayout::Assistant4, "propAlias", "1627207:28320:''深红'';"},
        {PackageLayout::Assistant4, "宝贝编号", "700000000001"},
        {PackageLayout::Assistant4, "宝贝链接", "http://mall.sim.test/item.htm?id=700000000001&"},
        {PackageLayout::Assistant4, "stuff_status", "0"},
        {PackageLayout::Assistant4, "wireless_desc", ""},
        {PackageLayout::Assistant5, "no_such_column", ""},
    };
    for (const auto& c : cases) {
        const PackageReadResult read = readPackageText(packageContent({record}, c.layout, "https://mall.sim.test"));
        ASSERT_TRUE(read.document) << read.error;
        EXPECT_EQ(read.document->field(0, c.name), c.expected) << c.name;
    }
}

// A header alone is a package of zero rows whose text is that header unchanged.
TEST(PackageReader, AHeaderWithoutRecordsIsAnEmptyPackage) {
    for (const PackageLayout layout : kLayouts) {
        const PackageReadResult read = readPackageText(packageHeader(layout));
        ASSERT_TRUE(read.document) << read.error;
        EXPECT_EQ(read.document->rowCount(), 0u);
        EXPECT_EQ(read.document->text(), packageHeader(layout));
    }
}

TEST(PackageReader, AnythingButAPackageIsRefusedWithOneMessageSayingWhere) {
    const std::string header5 = packageHeader(PackageLayout::Assistant5);
    // One five-layout record with the header cut off. It spans two lines, because its description
    // ends in CR LF.
    const std::string row =
        packageContent({recordWithTitle("茶杯", 1)}, PackageLayout::Assistant5, "").substr(header5.size());
    // Cutting at the last comma drops the final field, leaving 50 of the 51.
    const std::string fields50 = row.substr(0, row.rfind(',')) + "\r\n";
    const struct {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"empty file", "", "文件是空的"},
        {"a list file", "茶杯||7||1.5||http://x/7\r\n", "开头不是淘宝助理4.X或5.X数据包的表头（GBK编码）"},
        {"a package saved as UTF-8", "version 1.00" + std::string(47, ',') + "\r\ntitle,cid\r\n\xE5\xAE\x9D\r\n",
         "开头不是淘宝助理4.X或5.X数据包的表头（GBK编码）"},
        {"header cut short", header5.substr(0, header5.size() - 3), "开头不是淘宝助理4.X或5.X数据包的表头（GBK编码）"},
        {"a record one field short", header5 + row + fields50, "第2条记录（第6行）有50个字段，应为51个"},
        {"a record cut off", header5 + row.substr(0, row.size() - 2), "文件在第1条记录（第4行）中间结束"},
        {"a quote never closed", header5 + "\"茶杯,1\r\n", "第1条记录（第4行）的引号没有闭合"},
        {"text after a closing quote", header5 + "\"茶\"杯,1\r\n", "第1条记录（第4行）的引号后面紧跟着其他文字"},
        {"a quote inside a bare field", header5 + "茶\"杯,1\r\n", "第1条记录（第4行）的第1个字段中间有引号"},
        {"a line feed alone", header5 + row + "1,2\n3\r\n", "第2条记录（第6行）的第2个字段里有单独的换行符"},
        {"the line of a record after one of three lines",
         header5 +
             packageContent({recordWithTitle("a\r\nb", 1)}, PackageLayout::Assistant5, "").substr(header5.size()) +
             "x\r\n",
         "第2条记录（第7行）有1个字段，应为51个"},
    };
    for (const auto& c : cases) {
        const PackageReadResult read = readPackageText(c.bytes);
        EXPECT_FALSE(read.document) << c.name;
        // Every refusal is kNotAPackage followed by the message naming where the fault is.
        EXPECT_EQ(read.error, std::string(kNotAPackage) + c.message) << c.name;
    }
}

TEST(PackageReader, FilesThatCannotBeReadSaySo) {
    const testsupport::TempDir dir;
    // A missing path and a folder get different messages, each naming the path it was given.
    const PackageReadResult missing = readPackageFile(dir / "none.csv");
    EXPECT_EQ(missing.error, "找不到文件：" + (dir / "none.csv").string());
    const PackageReadResult folder = readPackageFile(dir.path());
    EXPECT_EQ(folder.error, "无法读取文件：" + dir.path().string());
}

} // namespace
} // namespace fenwright::package
