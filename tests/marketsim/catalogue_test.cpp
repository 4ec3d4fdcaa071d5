/*
 * Tests the seeded catalogue of the simulated market. It checks that equal seeds build equal goods
 * and that the fixed shops list the expected number of pages. It checks that listing pages cover
 * each item exactly once and lead back through item lookup, and that unknown ids and shop indexes
 * yield nothing. It also checks that items agree with their category, SKUs and brand words.
 */
#include "marketsim/catalogue.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using marketsim::Catalogue;

TEST(Catalogue, SameSeedGivesSameGoodsAndOtherSeedsDiffer) {
    const Catalogue first(7), again(7), other(8);
    const auto items = first.itemsOfShop(Catalogue::kShopTwentyPages);
    const auto itemsAgain = again.itemsOfShop(Catalogue::kShopTwentyPages);
    ASSERT_EQ(items.size(), itemsAgain.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].id, itemsAgain[i].id);
        EXPECT_EQ(items[i].title, itemsAgain[i].title);
        EXPECT_EQ(items[i].priceCents, itemsAgain[i].priceCents);
    }
    // Only the first id is compared, which is enough to show seed 8 builds other goods.
    EXPECT_NE(other.itemsOfShop(Catalogue::kShopTwentyPages).front().id, items.front().id);
}

TEST(Catalogue, FixedShopsHaveTheirPageCounts) {
    const Catalogue catalogue(1);
    struct Case {
        int shopIndex;
        int pages;
    };
    for (const auto& c : {Case{Catalogue::kShopOnePage, 1}, Case{Catalogue::kShopTwentyPages, 20},
                          Case{Catalogue::kShopThirtySixPages, 36}, Case{Catalogue::kShopFiftyPages, 50},
                          Case{Catalogue::kMallShop, 1}, Case{Catalogue::kEmptyShop, 0}}) {
        SCOPED_TRACE(c.shopIndex);
        const auto* shop = catalogue.shop(c.shopIndex);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(Catalogue::listingPages(*shop), c.pages);
        // Each shop's host is built from its index as shop<index>.sim.test.
        EXPECT_EQ(shop->host, "shop" + std::to_string(c.shopIndex) + ".sim.test");
        // shopWithPages answers 0 when no shop has the asked count, as the check with 1000 below
        // shows, so a nonzero result means a shop was found; the empty shop is exempt.
        EXPECT_TRUE(c.pages == 0 || catalogue.shopWithPages(c.pages) != 0);
    }
    EXPECT_TRUE(catalogue.shop(Catalogue::kMallShop)->isMall);
    EXPECT_EQ(catalogue.shopWithPages(1000), 0);
}

TEST(Catalogue, ListingPagesCoverEveryItemOnceAndIdsLeadBack) {
    const Catalogue catalogue(3);
    const int shopIndex = Catalogue::kShopThirtySixPages;
    const auto all = catalogue.itemsOfShop(shopIndex);
    std::set<std::uint64_t> seen;
    for (int page = 1; page <= 36; ++page) {
        for (const auto& item : catalogue.listingPage(shopIndex, page)) {
            // insert reports false for an id already seen, which would mean one item listed on two
            // pages.
            EXPECT_TRUE(seen.insert(item.id).second) << item.id;
            const auto found = catalogue.item(item.id);
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(found->title, item.title);
            EXPECT_EQ(found->shopIndex, shopIndex);
        }
    }
    // Every item of the shop was seen, so none is left off the listing.
    EXPECT_EQ(seen.size(), all.size());
    // Pages are numbered from 1 to 36, so a page on either side of that range gives an empty list.
    EXPECT_TRUE(catalogue.listingPage(shopIndex, 37).empty());
    EXPECT_TRUE(catalogue.listingPage(shopIndex, 0).empty());
}

TEST(Catalogue, UnknownIdsFindNothing) {
    const Catalogue catalogue(3);
    const auto last = catalogue.itemsOfShop(Catalogue::kShopOnePage).back();
    // Zero, an arbitrary number, and ids just past and far past the last item of the one-page
    // shop.
    for (const std::uint64_t id : {std::uint64_t{0}, std::uint64_t{12345}, last.id + 1, last.id + 100000000}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(catalogue.item(id).has_value());
    }
    // Index 0 holds no shop, in line with shopWithPages using 0 for none.
    EXPECT_TRUE(catalogue.itemsOfShop(0).empty());
    EXPECT_TRUE(catalogue.itemsOfShop(999).empty());
}

TEST(Catalogue, ItemsAreConsistentWithTheirCategory) {
    const Catalogue catalogue(5);
    bool sawBrandInTitle = false;
    for (const auto& item : catalogue.itemsOfShop(Catalogue::kShopTwentyPages)) {
        const auto* category = catalogue.category(item.categoryId);
        ASSERT_NE(category, nullptr);
        EXPECT_NE(item.title.find(category->name), std::string::npos);
        EXPECT_FALSE(item.images.empty());
        int stock = 0;
        for (const auto& sku : item.skus) {
            stock += sku.stock;
            EXPECT_FALSE(sku.propertiesKey.empty());
        }
        // An item without SKUs keeps its own stock, so the sum is compared only when SKUs exist.
        if (!item.skus.empty()) {
            EXPECT_EQ(item.stock, stock);
        }
        for (const auto& word : catalogue.brandWords()) {
            sawBrandInTitle = sawBrandInTitle || item.title.find(word) != std::string::npos;
        }
    }
    // At least one title in the shop must carry a brand word.
    EXPECT_TRUE(sawBrandInTitle);
}

} // namespace
