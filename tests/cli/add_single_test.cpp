/*
 * Runs fenwright-cli add --mode single with item addresses whose enc, form and title options make
 * the simulator serve each item page form. It checks the rows added to the list file, their id and
 * title, the messages logged and the final count. Addresses that name no item add no row and are
 * reported, while the rows already in the list are kept and counted.
 */
#include "cli_fixture.h"
#include "text/encoding.h"

namespace fenwright::cli::testing {
namespace {

class AddSingle : public CliEndToEnd {};

TEST_F(AddSingle, TwoAddressesWithAnEmptyLineBetweenThemAddTwoRowsAndCountTheWholeList) {
    // One row is already in the list, so two added items make the count 3.
    writeList({{"已有", "", "http://x/1", "1"}});
    const std::vector<marketsim::Item> items = catalogue().itemsOfShop(marketsim::Catalogue::kShopOnePage);
    const std::string first = itemAddress(items[0].id) + "&enc=gbk&form=0";
    const std::string second = itemAddress(items[1].id) + "&enc=utf8&form=1&title=spaced";

    // The empty argument between the two addresses yields one "address not recognised" message and
    // no row.
    const testsupport::ProcessResult result = cli({"add", "--mode", "single", first, "", second});

    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(messages(result.out), (std::vector<std::string>{utf8(u8"  地址不正确，未识别到宝贝！"),
                                                              utf8(u8"  宝贝列表完成 【共提取了：  3  个宝贝】")}));
    const std::vector<itemlist::ItemRow> rows = listRows();
    ASSERT_EQ(rows.size(), 3u);
    // Each new row has the page title with "-淘宝网" appended, an empty price, the address exactly as
    // given and the item id.
    EXPECT_EQ(rows[1], (itemlist::ItemRow{items[0].title + "-淘宝网", "", first, std::to_string(items[0].id)}));
    EXPECT_EQ(rows[2], (itemlist::ItemRow{items[1].title + "-淘宝网", "", second, std::to_string(items[1].id)}));
}

struct PageFormCase {
    const char* name;
    std::string options;
};

TEST_F(AddSingle, EveryItemPageFormGivesItsIdAndTitle) {
    const marketsim::Item item = catalogue().itemsOfShop(marketsim::Catalogue::kShopOnePage)[2];
    const PageFormCase cases[] = {
        {"GBK declared, itemId in double quotes", "&enc=gbk&form=0"},
        {"UTF-8, itemId in single quotes, spaced title", "&enc=utf8&form=1&title=spaced"},
        {"GBK, hidden item_id input", "&enc=gbk&form=2"},
        {"UTF-8, J_itemId input", "&enc=utf8&form=3"},
        {"gbk declared in lower case", "&enc=gbk-lower&form=0"},
    };
    // All five addresses go in one run, so row i comes from case i.
    std::vector<std::string> addresses{"add", "--mode", "single"};
    for (const PageFormCase& c : cases) {
        addresses.push_back(itemAddress(item.id) + c.options);
    }

    const testsupport::ProcessResult result = cli(addresses);

    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<itemlist::ItemRow> rows = listRows();
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].id, std::to_string(item.id)) << cases[i].name;
        EXPECT_EQ(rows[i].name, item.title + "-淘宝网") << cases[i].name;
    }
}

TEST_F(AddSingle, AddressesThatNameNoItemLeaveTheListAsItWas) {
    writeList({{"已有", "", "http://x/1", "1"}});
    const testsupport::ProcessResult result =
        cli({"add", "--mode", "single", itemAddress(1), sim.roleUrl("item") + "/nothing",
             sim.roleUrl("vendor") + "/move/pinpaici.php"});

    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> log = messages(result.out);
    // the two addresses the simulator does not know answer 404: each is told with its host before the message
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0], utf8(u8"  网页未能取到：服务器返回错误404：item.sim.test"));
    EXPECT_EQ(log[1], utf8(u8"  地址不正确，未识别到宝贝！"));
    EXPECT_EQ(log[2], utf8(u8"  网页未能取到：服务器返回错误404：item.sim.test"));
    EXPECT_EQ(log[5], utf8(u8"  宝贝列表完成 【共提取了：  1  个宝贝】"));
    // Only the row written before the run is left.
    EXPECT_EQ(listRows().size(), 1u);
}

TEST_F(AddSingle, BlankAddressDoesNothing) {
    // An address of blanks alone prints nothing and does not create the list file.
    const testsupport::ProcessResult result = cli({"add", "--mode", "single", "  "});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(std::filesystem::exists(listFile()));
}

} // namespace
} // namespace fenwright::cli::testing
