/*
 * Writes picture files into a temporary folder and checks item records against them. Each record
 * goes through packageContent and readPackageText, and checkRow or checkPackage judges the
 * document read back, so faults are found in the form the package holds them. A CheckContext
 * carries the image folder, the brand words, the limits and the marks of unfinished items. Each
 * fault comes out as a Problem with a row, a column and a reason in Chinese.
 */
#include "package/package_checks.h"
#include "package/package_files.h"
#include "package/package_reader.h"
#include "package/package_writer.h"
#include "support/temp_dir.h"

#include <functional>
#include <gtest/gtest.h>

// One record per problem: a sound record with its pictures on disk has none, and each case spoils one thing.
namespace fenwright::package {
namespace {

// Only the opening bytes make these pass as pictures; the rest is filler.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0") + "JFIF rest of a picture";
const std::string kPng = std::string("\x89PNG\r\n\x1A\n") + "IHDR";

class PackageChecks : public ::testing::Test {
protected:
    PackageChecks() {
        m_dir.writeFile("pkg/main1.tbi", kJpeg);
        m_dir.writeFile("pkg/main2.tbi", kPng);
        // colour.tbi passes as a picture in the sound record, while page.tbi and the empty file
        // are both named as not pictures.
        m_dir.writeFile("pkg/colour.tbi", "GIF89a...");
        m_dir.writeFile("pkg/page.tbi", "<!DOCTYPE html>");
        m_dir.writeFile("pkg/empty.tbi", "");
        // The folder has a Chinese name, so the checks must find files through the GBK path in the
        // mobile description and through the percent-encoded address in the PC description.
        m_dir.writeFile(u8path(u8"pkg/茶杯/d1.jpg"), kJpeg);
        m_dir.writeFile(u8path(u8"pkg/茶杯/m1.png"), kPng);
        m_context.imageFolder = m_dir / "pkg";
        // The empty brand word must match nothing, or every title would be flagged; the sound
        // record passes with it in the list.
        m_context.brandWords = {"森语", "", "Nike"};
    }

    // u8 literals are char8_t in C++20, so they are cast to char to build a std::string holding
    // the same bytes.
    static std::string u8path(const char8_t* text) { return reinterpret_cast<const char*>(text); }

    // A record Taobao Assistant takes as it is.
    model::ItemRecord soundRecord() const {
        model::ItemRecord record;
        record.title = "夏季新款茶杯 陶瓷 400ml";
        record.itemId = "520000000001";
        record.num_id = record.itemId;
        record.price = "39.90";
        record.num = "12";
        // The four SKUs fill the grid of two values of 1627207 times two of 20509, 2 × 2 = 4
        // combinations, which is the count the SKU check compares against. A stock of 0 on a SKU
        // is allowed.
        record.skuProps = "39.90:5::1627207:28320;20509:28314;39.90:7::1627207:28320;20509:28315;"
                          "41:0::1627207:28341;20509:28314;41:0::1627207:28341;20509:28315;";
        // main1 and main2 have 1 in the second field and count as main pictures. colour has 2 and
        // a property value, and on its own gives "没有主图", as the "only a property picture" case
        // shows.
        record.picture = "main1:1:0:|;main2:1:1:|;colour:2:0:1627207:28320|;";
        const std::string folder = (m_dir / "pkg").string() + "/茶杯"; // GBK, as the job writes the path
        // the PC description names its pictures by file address, percent-encoded UTF-8
        record.description = "<p><img src=\"file://" + (m_dir / "pkg").string() +
                             "/%E8%8C%B6%E6%9D%AF/d1.jpg\"/><img src=\"http://img.sim.test/a.jpg\"></p>";
        record.wireless_desc = "<wapDesc><img>" + folder +
                               "/m1.png</img><txt>好</txt><img>http://img.sim.test/b.jpg"
                               "</img></wapDesc>";
        return record;
    }

    std::vector<Problem> problemsOf(const model::ItemRecord& record) const {
        // The record is written and read back as an Assistant5 package, so the checks see the
        // fields as the reader gives them, not the record's members.
        const PackageReadResult read = readPackageText(packageContent({record}, model::PackageLayout::Assistant5, ""));
        EXPECT_TRUE(read.document) << read.error;
        // If reading fails, the EXPECT above reports it and an empty list is returned, so the test
        // goes on.
        return read.document ? checkRow(*read.document, 0, m_context) : std::vector<Problem>{};
    }

    testsupport::TempDir m_dir;
    CheckContext m_context;
};

TEST_F(PackageChecks, ASoundRecordHasNoProblem) {
    EXPECT_EQ(problemsOf(soundRecord()), std::vector<Problem>{});
}

TEST_F(PackageChecks, EachFaultIsNamedWithItsColumnAndAShortReason) {
    using Spoil = std::function<void(model::ItemRecord&)>;
    const struct {
        const char* name;
        Spoil spoil;
        std::string column;
        std::string reason;
    } cases[] = {
        {"empty title", [](auto& r) { r.title = ""; }, "title", "标题为空"},
        {"title of blanks", [](auto& r) { r.title = "　 "; }, "title", "标题为空"},
        {"title over the limit", [](auto& r) { r.title = std::string(59, 'a') + "杯"; }, "title",
         "标题有61字节，超过60字节的限制"},
        {"brand word in another case", [](auto& r) { r.title = "NIKE跑鞋"; }, "title", "标题含品牌词：Nike"},
        {"brand words named together", [](auto& r) { r.title = "森语nike裙"; }, "title", "标题含品牌词：森语、Nike"},
        {"empty price", [](auto& r) { r.price = ""; }, "price", "价格为空"},
        {"zero price", [](auto& r) { r.price = "0.00"; }, "price", "价格不是正数：0.00"},
        {"negative price", [](auto& r) { r.price = "-5"; }, "price", "价格不是正数：-5"},
        {"price in words", [](auto& r) { r.price = "面议"; }, "price", "价格不是正数：面议"},
        {"price with an exponent", [](auto& r) { r.price = "1e3"; }, "price", "价格不是正数：1e3"},
        {"empty stock", [](auto& r) { r.num = ""; }, "num", "库存为空"},
        {"no stock", [](auto& r) { r.num = "00"; }, "num", "库存为0"},
        {"stock with a fraction", [](auto& r) { r.num = "2.5"; }, "num", "库存不是整数：2.5"},
        {"SKU price that does not parse", [](auto& r) { r.skuProps = "39.90:5::1627207:28320;x:7::1627207:28341;"; },
         "skuProps", "SKU价格不是正数：第2个“x”"},
        {"SKU stock that does not parse",
         [](auto& r) { r.skuProps = "39.90:many::1627207:28320;39.90:-1::1627207:28341;"; }, "skuProps",
         "SKU库存不是整数：第1个“many”、第2个“-1”"},
        {"SKU missing from the grid of its properties",
         [](auto& r) {
             // Drops the fourth SKU, so three SKUs face a grid of 2 × 2 = 4 combinations and the
             // counts disagree.
             r.skuProps = "39.90:5::1627207:28320;20509:28314;39.90:7::1627207:28320;20509:28315;"
                          "41:0::1627207:28341;20509:28314;";
         },
         "skuProps", "SKU有3个，所列销售属性的组合有4个"},
        {"SKU without any property", [](auto& r) { r.skuProps = "39.90:5::;"; }, "skuProps",
         "SKU有1个，所列销售属性的组合有0个"},
        {"picture file missing", [](auto& r) { r.picture = "main1:1:0:|;gone:1:1:|;"; }, "picture",
         "图片文件不存在：gone.tbi"},
        {"picture file that is a page", [](auto& r) { r.picture = "main1:1:0:|;page:1:1:|;empty:1:2:|;"; }, "picture",
         "图片文件不是图片：page.tbi、empty.tbi"},
        {"only a property picture", [](auto& r) { r.picture = "colour:2:0:1627207:28320|;"; }, "picture", "没有主图"},
        {"no picture at all", [](auto& r) { r.picture = ""; }, "picture", "没有主图"},
        {"PC description naming a missing file",
         [](auto& r) { r.description += "<img src=\"file:///nowhere/%E7%BC%BA.jpg\">"; }, "description",
         "描述里的本地图片不存在：缺.jpg"},
        {"mobile description naming a missing file",
         [](auto& r) { r.wireless_desc = "<wapDesc><img>/nowhere/缺.png</img></wapDesc>"; }, "wireless_desc",
         "手机描述里的图片不存在：缺.png"},
        {"mobile description without its wrapper", [](auto& r) { r.wireless_desc = "<img>http://a/b.jpg</img>"; },
         "wireless_desc", "手机描述格式不正确：不是由“<wapDesc>”和“</wapDesc>”包着"},
        {"mobile description with a tag left open", [](auto& r) { r.wireless_desc = "<wapDesc><txt>好</wapDesc>"; },
         "wireless_desc", "手机描述格式不正确：“<txt>”没有闭合就出现了“</wapDesc>”"},
        {"mobile description cut off", [](auto& r) { r.wireless_desc = "<wapDesc><img>http://a/b.jpg</im"; },
         "wireless_desc", "手机描述格式不正确：有没有写完的标签"},
        {"mobile description with text after it", [](auto& r) { r.wireless_desc = "<wapDesc></wapDesc>x"; },
         "wireless_desc", "手机描述格式不正确：“<wapDesc>”之外有文字"},
        {"description over the limit in characters",
         [](auto& r) {
             // The reason counts characters, 25001, not the bytes these two-byte characters take.
             r.description.clear();
             for (int i = 0; i < 25001; ++i) {
                 r.description += "好";
             }
         },
         "description", "描述有25001字，超过25000字的限制"},
    };
    // Each case starts from a fresh sound record and spoils one field, so exactly one Problem must
    // come out. A spoil that also tripped another check would fail the size assertion.
    for (const auto& c : cases) {
        model::ItemRecord record = soundRecord();
        c.spoil(record);
        const std::vector<Problem> problems = problemsOf(record);
        ASSERT_EQ(problems.size(), 1u) << c.name << ": " << (problems.empty() ? "" : problems[0].reason);
        EXPECT_EQ(problems[0].column, c.column) << c.name;
        EXPECT_EQ(problems[0].reason, c.reason) << c.name;
    }
}

TEST_F(PackageChecks, LimitsComeFromTheSettingsAndBoundariesPass) {
    model::ItemRecord record = soundRecord();
    // 58 ASCII bytes plus 杯, two bytes in GBK, make exactly 60, the default limit, and pass. The
    // earlier case with 59 plus 2 bytes gave 61 and failed. With titleBytes lowered to 59, this
    // same title fails, and the reason names both numbers.
    record.title = std::string(58, 'a') + "杯";
    EXPECT_EQ(problemsOf(record), std::vector<Problem>{}) << "60 bytes are allowed";
    m_context.limits.titleBytes = 59;
    ASSERT_EQ(problemsOf(record).size(), 1u);
    EXPECT_EQ(problemsOf(record)[0].reason, "标题有60字节，超过59字节的限制");
    // A default-built limits brings back 60 title bytes and 25000 description characters.
    m_context.limits = {};
    record.description.clear();
    for (int i = 0; i < 25000; ++i) {
        record.description += "好";
    }
    EXPECT_EQ(problemsOf(record), std::vector<Problem>{}) << "25,000 characters of two bytes are allowed";
}

TEST_F(PackageChecks, AnItemTheJobMarkedIncompleteSaysWhatItLacks) {
    // Each line is an item id, a tab and what the job lacks, ended by CR LF. The line for item 9
    // names another item and has no effect on this record.
    m_context.incomplete = parseIncompleteMarks("520000000001\t手机描述\r\n520000000001\t销售属性图片\r\n9\tx\r\n");
    const std::vector<Problem> problems = problemsOf(soundRecord());
    ASSERT_EQ(problems.size(), 1u);
    // The mark concerns the whole item, so the problem names no column, and the lacks are joined
    // with "、" in the order of the lines.
    EXPECT_EQ(problems[0].column, "");
    EXPECT_EQ(problems[0].reason, "采集未完成：手机描述、销售属性图片");
}

TEST_F(PackageChecks, ProblemsOfAPackageComeRecordByRecord) {
    model::ItemRecord second = soundRecord();
    second.price = "";
    second.num = "0";
    const PackageReadResult read =
        readPackageText(packageContent({soundRecord(), second, soundRecord()}, model::PackageLayout::Assistant4, ""));
    ASSERT_TRUE(read.document) << read.error;
    // Only the second record, row 1, is spoiled; its problems come price before num, and stock "0"
    // gives the same reason as "00".
    const std::vector<Problem> problems = checkPackage(*read.document, m_context);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], (Problem{1, "price", "价格为空"}));
    EXPECT_EQ(problems[1], (Problem{1, "num", "库存为0"}));
}

// mobileDescriptionFault returns the bare fault, empty when there is none, and checkRow prefixes
// it with "手机描述格式不正确：". An empty text passes, attributes and a self-closing tag are accepted, and
// a second wrapper counts as not being wrapped.
TEST(MobileDescription, WellFormedTextsPassAndFaultsAreNamed) {
    const struct {
        const char* text;
        std::string fault;
    } cases[] = {
        {"", ""},
        {"<wapDesc></wapDesc>", ""},
        {"<wapDesc><img>a</img><txt>b</txt></wapDesc>", ""},
        {"<wapDesc><img size=\"1\">a</img><br/></wapDesc>", ""},
        {"<wapDesc>", "“<wapDesc>”没有闭合"},
        {"</wapDesc>", "不是由“<wapDesc>”和“</wapDesc>”包着"},
        {"<wapDesc></wapDesc><wapDesc></wapDesc>", "不是由“<wapDesc>”和“</wapDesc>”包着"},
        {"<wapDesc><img>a</txt></wapDesc>", "“<img>”没有闭合就出现了“</txt>”"},
        {"<wapDesc><>x</wapDesc>", "有不成形的标签：<>"},
        {"<wapDesc><img<b></wapDesc>", "有没有写完的标签"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mobileDescriptionFault(c.text), c.fault) << c.text;
    }
}

} // namespace
} // namespace fenwright::package
