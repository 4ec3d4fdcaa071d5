/*
 * Tests AddressBox, the address entry box: how pasted multi-line text is stored and counted, which
 * hint text the box shows after mode switches, mouse presses and focus loss, and what
 * takeIntakeInput hands on. The three hint constants are compared with box.text() to tell a shown
 * hint from text the user typed.
 */
#include "itemlist/address_box.h"

#include <gtest/gtest.h>

namespace fenwright::itemlist {
namespace {

const std::string kSingleHint = "请粘贴宝贝地址，双击可粘贴多个宝贝地址！";
const std::string kPastedHint = "已粘贴多行地址";
const std::string kListHint = "请粘贴店铺分类地址或淘宝联盟搜索结果地址！";

TEST(AddressBox, TwoAddressesWithAnEmptyLineArePastedAsTwoLines) {
    AddressBox box;
    const std::string typed = "http://a/item.htm?id=1\r\n\r\nhttp://b/item.htm?id=2";
    // The status counts three lines, the empty one included, and a trailing line break adds no
    // fourth.
    EXPECT_EQ(AddressBox::multiAddressStatus(typed), "当前共：[3]行");
    EXPECT_EQ(AddressBox::multiAddressStatus(typed + "\r\n"), "当前共：[3]行");

    box.saveMultiAddressText(typed);

    // Saving drops the empty line from the stored paste, while the box itself shows the pasted
    // hint in place of the text.
    EXPECT_EQ(box.pastedAddresses(), "http://a/item.htm?id=1\r\nhttp://b/item.htm?id=2");
    EXPECT_EQ(box.text(), kPastedHint);
    const std::optional<IntakeInput> input = box.takeIntakeInput();
    ASSERT_TRUE(input);
    EXPECT_EQ(input->pastedAddresses, box.pastedAddresses());
}

TEST(AddressBox, AnEmptiedMultiAddressBoxClearsThePasteAndLeavesTheBox) {
    AddressBox box;
    box.saveMultiAddressText("http://a");
    box.setText("typed");
    // Blank text clears the stored paste but does not touch the typed text in the box.
    box.saveMultiAddressText("  ");
    EXPECT_EQ(box.pastedAddresses(), "");
    EXPECT_EQ(box.text(), "typed");
}

TEST(AddressBox, ModeSwitchShowsTheHintOnlyWhenTheModeChanges) {
    AddressBox box;
    box.saveMultiAddressText("http://a");
    box.switchMode(CollectMode::List);
    EXPECT_EQ(box.text(), kListHint);
    EXPECT_EQ(box.label(), "列表地址：");
    box.setText("http://shop/category-1.htm");
    // A switch to the mode already set keeps whatever the box holds, so the typed address
    // survives.
    box.switchMode(CollectMode::List);
    EXPECT_EQ(box.text(), "http://shop/category-1.htm");

    box.switchMode(CollectMode::Single);
    EXPECT_EQ(box.text(), kPastedHint);
    box.setText("");
    // With the box emptied, a same-mode switch leaves it empty; losing focus then brings back the
    // pasted hint because a paste is still stored.
    box.switchMode(CollectMode::Single);
    EXPECT_EQ(box.text(), "");
    box.onFocusLost();
    EXPECT_EQ(box.text(), kPastedHint);
}

TEST(AddressBox, MousePressEmptiesTheThreeHintsButNotThePastedHint) {
    AddressBox box;
    box.onMousePress();
    EXPECT_EQ(box.text(), "");
    box.onFocusLost();
    EXPECT_EQ(box.text(), kSingleHint);

    box.saveMultiAddressText("http://a");
    // With a paste stored, a press leaves the pasted hint, since clearing it would hide that lines
    // are stored.
    box.onMousePress();
    EXPECT_EQ(box.text(), kPastedHint);
}

TEST(AddressBox, ATypedAddressReplacesStoredLinesAndBlankInputDoesNothing) {
    AddressBox box;
    box.saveMultiAddressText("http://a\r\nhttp://b");
    box.setText(" http://c ");
    const std::optional<IntakeInput> input = box.takeIntakeInput();
    ASSERT_TRUE(input);
    EXPECT_EQ(input->address, "http://c");
    // The typed text replaces the stored lines as it stands, spaces included; only the address
    // field is trimmed.
    EXPECT_EQ(input->pastedAddresses, " http://c ");
    EXPECT_EQ(box.pastedAddresses(), " http://c ");

    // The blank includes a full-width space, which also counts as blank, so nothing is taken.
    box.setText(" 　 ");
    EXPECT_FALSE(box.takeIntakeInput());
}

TEST(AddressBox, AHintLeftInTheBoxIsTakenAsAnAddress) {
    AddressBox box;
    box.switchMode(CollectMode::Shop);
    const std::optional<IntakeInput> input = box.takeIntakeInput();
    ASSERT_TRUE(input);
    EXPECT_EQ(input->mode, CollectMode::Shop);
    // takeIntakeInput does not tell the Shop mode hint from typed text, so the hint itself comes
    // back as the address.
    EXPECT_EQ(input->address, "请粘贴店铺地址");
}

} // namespace
} // namespace fenwright::itemlist
