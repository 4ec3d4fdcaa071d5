#include "itemlist/desktop_open.h"

#include <gtest/gtest.h>

namespace fenwright::itemlist {
namespace {

struct AddressCase {
    const char* name;
    std::string address;
    bool expected;
};

// Column 2 can come from an imported list file; only web addresses may reach the desktop opener.
TEST(DesktopOpen, OnlyWebAddressesAreOpenedInTheBrowser) {
    const AddressCase cases[] = {
        {"https item", "https://item.taobao.com/item.htm?id=1", true},
        {"http in upper case", "HTTP://item.test/item.htm?id=2", true},
        {"local program", "/usr/bin/xterm", false},
        {"file address", "file:///home/user/run.desktop", false},
        {"option for the opener", "--manual", false},
        {"scheme alone", "https://", false},
        {"blank before the scheme", " https://item.test/", false},
        {"empty", "", false},
    };
    for (const AddressCase& c : cases) {
        EXPECT_EQ(isWebAddress(c.address), c.expected) << c.name;
    }
    EXPECT_FALSE(openWebAddress("/usr/bin/xterm"));
}

} // namespace
} // namespace fenwright::itemlist
