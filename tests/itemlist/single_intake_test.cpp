/*
 * Tests that runSingleIntake reads a block of CRLF-separated addresses and fetches each page
 * through the fixture's scripted pages. For each page where both a title and an item id are found
 * it appends one row, leaving earlier rows in place. Each page without them gives one failure
 * message, and a final message counts every row of the list, old rows included.
 */
#include "intake_fixture.h"
#include "itemlist/single_intake.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace fenwright::itemlist {
namespace {

class SingleIntakeTest : public testing::IntakeFixture {};

TEST_F(SingleIntakeTest, RowsForGoodPagesFailureLinesForOthersAndTheWholeListCounted) {
    for (int i = 0; i < 5; ++i) {
        // Five existing rows, so the three good pages land at rows 5 to 7 and the count reaches 8.
        list.appendRow(ItemRow{"old", "", "a", std::to_string(i)});
    }
    pages.answer("http://i.test/1", "<meta charset=GBK><title>标题一</title>itemId:\"11\",");
    pages.answer("http://i.test/2", testing::utf8(u8"<title >标题二</title>itemId:'22',"));
    pages.answerCom("http://i.test/3", "<meta charset=\"gbk\"><input id=\"J_itemId\" value='33'/><title>三</title>");
    pages.answer("http://i.test/4", "<meta charset=GBK><title>no id</title>");
    pages.answer("http://i.test/5", "<meta charset=GBK>itemId:\"55\",<title> </title>");

    IntakeContext c = context();
    // The first address carries spaces that the stored row no longer has; the blank line, page 4
    // (no id) and page 5 (blank title) give the three failure messages, in input order.
    runSingleIntake(
        " http://i.test/1 \r\nhttp://i.test/2\r\n\r\nhttp://i.test/3\r\nhttp://i.test/4\r\nhttp://i.test/5\r\n", c);

    EXPECT_EQ(list.rowCount(), 8u);
    EXPECT_EQ(list.row(5), (ItemRow{"标题一", "", "http://i.test/1", "11"}));
    EXPECT_EQ(list.row(6), (ItemRow{"标题二", "", "http://i.test/2", "22"}));
    EXPECT_EQ(list.row(7), (ItemRow{"三", "", "http://i.test/3", "33"}));
    const std::vector<std::string> failure(3, "  地址不正确，未识别到宝贝！");
    std::vector<std::string> expected = failure;
    expected.push_back("  宝贝列表完成 【共提取了：  8  个宝贝】");
    EXPECT_EQ(messages(), expected);
    // The empty line is fetched as an empty address; the second operation is tried only for empty pages.
    const std::vector<std::string> requests = pages.requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "page "), 1);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "com http://i.test/3"), 1);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "com http://i.test/1"), 0);
}

TEST_F(SingleIntakeTest, TheSameAddressTwiceGivesTwoRows) {
    pages.answer("http://i.test/1", "<meta charset=GBK><title>T</title>itemId:\"1\",");
    IntakeContext c = context();
    // Addresses are not deduplicated: the same address twice gives two rows with the same id.
    runSingleIntake("http://i.test/1\r\nhttp://i.test/1", c);
    EXPECT_EQ(idsInList(), (std::vector<std::string>{"1", "1"}));
}

} // namespace
} // namespace fenwright::itemlist
