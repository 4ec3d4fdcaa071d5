/*
 * Checks the row text that buildRow and packageContent produce for both layouts by reading it back
 * with the test CSV reader, so quoting, doubled quotes and field counts are checked as a file
 * parser sees them. Two tests compare every column of a full sample record, and one pins the exact
 * bytes of a nearly empty record. Another puts awkward text into single fields, and the last two
 * cover csvField's quoting rules and plainHttpAddress.
 */
#include "model/package_columns.h"
#include "package/csv_field.h"
#include "package/csv_reader.h"
#include "package/package_header.h"
#include "package/package_writer.h"
#include "package/row_builder.h"

#include <gtest/gtest.h>

namespace fenwright::package {
namespace {

// The sample covers several awkward cases at once: a title with quotes and a comma, a description
// with CR LF, and HTML entities in inputValues and propAlias.
model::ItemRecord sampleRecord() {
    model::ItemRecord r;
    r.itemId = "520000000001";
    r.num_id = r.itemId;
    r.outer_id = "t" + r.itemId;
    r.title = "韩版\"修身\"T恤, 夏";
    r.cid = "50000671";
    r.location_state = "浙江";
    r.location_city = "杭州";
    r.price = "59.9";
    r.num = "120";
    r.valid_thru = "7";
    r.freight_payer = "0";
    r.has_warranty = "0";
    r.upload_fail_msg = "200";
    r.description = "<p>第一行\r\n第二行</p>";
    r.cateProps = "20000:3275069;";
    r.picture = "abc:1:0:|;";
    r.skuProps = "59.9:10::1627207:28341;";
    r.inputPids = "13021751,";
    r.inputValues = "&quot;x&quot; &lt;1&gt;,";
    r.propAlias = "1627207:28341:&quot;黑&quot;";
    r.foodparame = "";
    r.wireless_desc = "<wapDesc/>";
    r.subtitle = "卖点";
    r.input_custom_cpv = "1627207:-1:花;";
    r.qualification = "%7B%20";
    return r;
}

// Rows are read back from the file form, so quoting and the doubled quotes are checked together.
testing::CsvRecord readRow(const model::ItemRecord& record, model::PackageLayout layout) {
    // The base address is https, yet the Assistant4 item link is expected with http, so the scheme
    // change is tested through the row.
    const std::string row = buildRow(record, layout, "https://mall.sim.test:8443");
    EXPECT_EQ(row.substr(row.size() - 2), "\r\n");
    // Parsing the header together with the row places the row after every header record, so back()
    // returns the row whatever number of records the header reads back as.
    const auto records = testing::readCsv(packageHeader(layout) + row);
    return records.back();
}

TEST(BuildRow, FiveLayoutFieldByField) {
    const testing::CsvRecord f = readRow(sampleRecord(), model::PackageLayout::Assistant5);
    // Assistant5 rows have 51 fields; Assistant4 rows have 46.
    ASSERT_EQ(f.size(), 51u);
    // The expected cells show the row's changes: &quot; becomes two single quotes and &lt; and
    // &gt; become < and >, in columns 33 and 35. The other fields pass through as given.
    const struct {
        int column;
        const char* expected;
    } cells[] = {
        {1, "韩版\"修身\"T恤, 夏"},
        {2, "50000671"},
        {3, ""},
        {4, "1"},
        {5, "浙江"},
        {6, "杭州"},
        {7, "1"},
        {8, "59.9"},
        {9, "0"},
        {10, "120"},
        {11, "7"},
        {12, "0"},
        {13, ""},
        {14, ""},
        {15, ""},
        {16, "0"},
        {17, "0"},
        {18, "1"},
        {19, "0"},
        {20, ""},
        {21, "<p>第一行\r\n第二行</p>"},
        {22, "20000:3275069;"},
        {23, "0"},
        {24, "0"},
        {25, ""},
        {26, "200"},
        {27, ""},
        {28, "0"},
        {29, "abc:1:0:|;"},
        {30, ""},
        {31, "59.9:10::1627207:28341;"},
        {32, "13021751,"},
        {33, "''x'' <1>,"},
        {34, "t520000000001"},
        {35, "1627207:28341:''黑''"},
        {36, "0"},
        {37, "520000000001"},
        {38, "0"},
        {39, "2"},
        {40, ""},
        {41, "1"},
        {42, "0"},
        {43, "0"},
        {44, ""},
        {45, ""},
        {46, ""},
        {47, ""},
        {48, "<wapDesc/>"},
        {49, "卖点"},
        {50, "1627207:-1:花;"},
        {51, "%7B%20"},
    };
    for (const auto& cell : cells) {
        EXPECT_EQ(f[cell.column - 1], cell.expected) << "column " << cell.column;
    }
}

TEST(BuildRow, FourLayoutFieldByField) {
    const testing::CsvRecord f = readRow(sampleRecord(), model::PackageLayout::Assistant4);
    ASSERT_EQ(f.size(), 46u);
    // Differences from Assistant5 visible here: column 4 is 0, propAlias gains a trailing
    // semicolon, and the id appears in both columns 44 and 45. Column 46 is the item link on the
    // plain http address, with the id and a trailing ampersand.
    const struct {
        int column;
        const char* expected;
    } cells[] = {
        {1, "韩版\"修身\"T恤, 夏"},
        {2, "50000671"},
        {3, ""},
        {4, "0"},
        {5, "浙江"},
        {6, "杭州"},
        {7, "1"},
        {8, "59.9"},
        {9, "0"},
        {10, "120"},
        {11, "7"},
        {12, "0"},
        {13, ""},
        {14, ""},
        {15, ""},
        {16, ""},
        {17, ""},
        {18, "0"},
        {19, "0"},
        {20, "1"},
        {21, "0"},
        {22, "1"},
        {23, ""},
        {24, ""},
        {25, "<p>第一行\r\n第二行</p>"},
        {26, ""},
        {27, "20000:3275069;"},
        {28, ""},
        {29, ""},
        {30, "0"},
        {31, "0"},
        {32, ""},
        {33, "200"},
        {34, ""},
        {35, "0"},
        {36, "abc:1:0:|;"},
        {37, ""},
        {38, "59.9:10::1627207:28341;"},
        {39, "13021751,"},
        {40, "''x'' <1>,"},
        {41, "t520000000001"},
        {42, "1627207:28341:''黑'';"},
        {43, "0"},
        {44, "520000000001"},
        {45, "520000000001"},
        {46, "http://mall.sim.test:8443/item.htm?id=520000000001&"},
    };
    for (const auto& cell : cells) {
        EXPECT_EQ(f[cell.column - 1], cell.expected) << "column " << cell.column;
    }
}

TEST(BuildRow, QuotedAndBareFormsOfAnAlmostEmptyRecord) {
    model::ItemRecord r;
    r.itemId = "7";
    r.num_id = "7";
    r.title = "t";
    const struct {
        model::PackageLayout layout;
        const char* expected;
    } cases[] = {
        {model::PackageLayout::Assistant5, "\"t\",,\"\",1,\"\",\"\",1,,0,,,,,,,0,,1,0,\"\",\"\",\"\",0,0,\"\",,,0,\"\","
                                           "\"\",\"\",\"\",\"\",\"\",\"\",0,7,0,2,,1,0,0,,"
                                           "\"\",,,\"\",\"\",\"\",\"\"\r\n"},
        {model::PackageLayout::Assistant4, "\"t\",,\"\",0,\"\",\"\",\"1\",,0,,,,,,,,,0,,1,0,1,\"\",,\"\",,\"\",,,0,0,"
                                           "\"\",,,0,\"\",\"\",\"\",\"\",\"\",\"\",\";\",0,"
                                           "\"7\",7,\"http://m/item.htm?id=7&\"\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(buildRow(r, c.layout, "https://m"), c.expected) << static_cast<int>(c.layout);
    }
}

// Whatever a page puts into a field comes back from the file unchanged and the record keeps its field count: a
// raw quote next to a comma, the old "|*|" quote placeholder, line breaks, and numbers with a comma in bare
// columns.
TEST(BuildRow, RawFieldContentReadsBackWholeInBothLayouts) {
    // Each case names a record field through a member pointer, along with its 1-based column in
    // each layout, so one loop can set the text and find it again.
    const struct {
        const char* name;
        std::string model::ItemRecord::*field;
        const char* text;
        int column5; // 1-based
        int column4;
    } cases[] = {
        {"title with quotes and a comma", &model::ItemRecord::title, "A \"B\" C, D", 1, 1},
        {"title with only a quote", &model::ItemRecord::title, "12\" 显示器", 1, 1},
        {"placeholder in a description", &model::ItemRecord::description, "<p>x|*|y</p>", 21, 25},
        {"quoted attributes and a line break", &model::ItemRecord::description, "<img src=\"a.jpg\">\r\n<a href=\"b\">",
         21, 25},
        {"bare price with a thousands comma", &model::ItemRecord::price, "1,299.00", 8, 8},
        {"bare stock with a line break", &model::ItemRecord::num, "12\r\n3", 10, 10},
        {"bare category with a quote", &model::ItemRecord::cid, "50\"1", 2, 2},
    };
    for (const auto& c : cases) {
        for (const auto layout : {model::PackageLayout::Assistant5, model::PackageLayout::Assistant4}) {
            const bool five = layout == model::PackageLayout::Assistant5;
            model::ItemRecord r = sampleRecord();
            r.*c.field = c.text;
            // The changed record is followed by an unchanged sample, so text that escaped its
            // field would shift or damage the second row.
            const auto records =
                testing::readCsv(packageContent({r, sampleRecord()}, layout, "https://mall.sim.test:8443"));
            // The Assistant5 header reads back as three records and the Assistant4 header as one,
            // so the changed row sits right after them.
            const std::size_t headerLines = five ? 3 : 1;
            ASSERT_EQ(records.size(), headerLines + 2) << c.name << " layout " << static_cast<int>(layout);
            const testing::CsvRecord& row = records[headerLines];
            ASSERT_EQ(row.size(), five ? 51u : 46u) << c.name << " layout " << static_cast<int>(layout);
            EXPECT_EQ(row[(five ? c.column5 : c.column4) - 1], c.text)
                << c.name << " layout " << static_cast<int>(layout);
            // Matching the row read back on its own proves that the first row ended where it
            // should.
            EXPECT_EQ(records.back(), readRow(sampleRecord(), layout)) << "the next row is untouched: " << c.name;
        }
    }
}

TEST(CsvField, QuotesWhereTheFormSaysOrTheTextNeedsItAndDoublesQuotes) {
    // The quoted form always wraps the text, while the bare form wraps only when the text holds a
    // comma, CR, LF or double quote. Either way each quote is doubled, so 5" in bare form becomes
    // "5""". The |*| text gets no special treatment in either form.
    const struct {
        const char* text;
        model::FieldForm form;
        const char* expected;
    } cases[] = {
        {"59.9", model::FieldForm::bare, "59.9"},
        {"", model::FieldForm::bare, ""},
        {"", model::FieldForm::quoted, "\"\""},
        {"a\"b", model::FieldForm::quoted, "\"a\"\"b\""},
        {"\"", model::FieldForm::quoted, "\"\"\"\""},
        {"|*|", model::FieldForm::quoted, "\"|*|\""},
        {"x;y:z&", model::FieldForm::quoted, "\"x;y:z&\""},
        {"1,299", model::FieldForm::bare, "\"1,299\""},
        {"1\n2", model::FieldForm::bare, "\"1\n2\""},
        {"1\r2", model::FieldForm::bare, "\"1\r2\""},
        {"5\"", model::FieldForm::bare, "\"5\"\"\""},
        {"|*|", model::FieldForm::bare, "|*|"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(csvField(c.text, c.form), c.expected) << c.text;
    }
}

TEST(PlainHttpAddress, GivesThePlainSchemeForEveryForm) {
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"https://detail.tmall.com", "http://detail.tmall.com"},
        {"http://mall.sim.test:4321", "http://mall.sim.test:4321"},
        {"detail.tmall.com", "http://detail.tmall.com"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model::plainHttpAddress(c.input), c.expected) << c.input;
    }
}

} // namespace
} // namespace fenwright::package
