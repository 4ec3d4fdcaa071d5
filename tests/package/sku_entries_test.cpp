/*
 * Round-trip tests for the SKU entry text and the picture list. Parsing then formatting must give
 * back the exact input, and an edited price and quantity must land in their own slots. Picture
 * entries must be told apart as main or property images.
 */
#include "package/picture_list.h"
#include "package/sku_entries.h"

#include <gtest/gtest.h>

namespace fenwright::package {
namespace {

TEST(SkuEntries, ReadAsTheJobWritesThemAndWrittenBackUnchanged) {
    // In these texts each entry starts with price, quantity and outer id, followed by property
    // pairs that end in semicolons. An empty segment, such as the second semicolon in x:y::1:2;;,
    // is kept as an empty pair so that formatting restores it.
    const struct {
        const char* text;
        std::size_t count;
        std::vector<std::string> firstPairs;
    } cases[] = {
        {"", 0, {}},
        {"39.9:5::1627207:28320;", 1, {"1627207:28320"}},
        {"39.9:5::1627207:28320;20509:28314;41:0::1627207:28341;20509:28314;", 2, {"1627207:28320", "20509:28314"}},
        {"39.9:5:outer-7:1627207:28320;", 1, {"1627207:28320"}},
        {"39.9:5::;", 1, {}},
        {"x:y::1:2;;", 1, {"1:2", ""}},
    };
    for (const auto& c : cases) {
        const std::vector<SkuEntry> skus = parseSkuEntries(c.text);
        ASSERT_EQ(skus.size(), c.count) << c.text;
        if (!skus.empty()) {
            EXPECT_EQ(skus[0].pairs, c.firstPairs) << c.text;
        }
        EXPECT_EQ(formatSkuEntries(skus), c.text);
    }
}

TEST(SkuEntries, AnEditedPriceAndStockLandInTheirPlaces) {
    // Only the second entry is edited, and its empty outer id and its pair stay as they were.
    std::vector<SkuEntry> skus = parseSkuEntries("39.9:5:o:1627207:28320;20509:28314;41:0::1627207:28341;");
    skus[1].price = "45";
    skus[1].quantity = "9";
    EXPECT_EQ(skus[0].outerId, "o");
    EXPECT_EQ(formatSkuEntries(skus), "39.9:5:o:1627207:28320;20509:28314;45:9::1627207:28341;");
}

TEST(PictureList, MainAndPropertyEntriesAreToldApart) {
    // The text holds three named entries followed by a bare |;, and exactly three entries are
    // expected.
    const std::vector<PictureEntry> entries = parsePictureList("a1:1:0:|;b2:1:1:|;c3:2:0:1627207:28320|;|;");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[0].isMain());
    EXPECT_EQ(entries[1].position, "1");
    EXPECT_FALSE(entries[2].isMain());
    EXPECT_EQ(entries[2].name, "c3");
    EXPECT_EQ(entries[2].propertyValue, "1627207:28320");
}

} // namespace
} // namespace fenwright::package
