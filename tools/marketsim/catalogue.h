#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The simulated marketplace's goods, generated from a seed: the same seed always gives the same shops, items and
// categories. Texts are GBK. Items of a shop are generated when first asked for.
namespace marketsim {

struct PropertyValue {
    std::uint64_t vid = 0;
    std::string name;
};

// One property of a category: a sales property (colour, size: the SKU axes) or an item property.
struct PropertyDef {
    std::uint64_t pid = 0;
    std::string name;
    bool isSale = false;
    std::vector<PropertyValue> values;
};

struct Category {
    std::uint64_t id = 0;
    std::string name;
    std::vector<PropertyDef> properties;
};

struct Sku {
    std::string propertiesKey;  // "1627207:28341;20509:28314", the pid:vid pairs of its sales values
    std::string propertiesName; // "颜色分类:红色;尺码:M"
    std::int64_t priceCents = 0;
    int stock = 0;
};

struct Item {
    std::uint64_t id = 0;
    std::string title;
    std::int64_t priceCents = 0;
    int stock = 0;
    int shopIndex = 0;
    std::uint64_t categoryId = 0;
    std::vector<std::pair<std::string, std::string>> properties; // item property name and value, GBK
    std::vector<Sku> skus;
    std::vector<std::string> images; // paths on the image host ("/imgextra/...jpg"), main image first
    std::string cascadeData;         // the car models a car part fits, as the page's config.cascadeData; or empty
};

struct Shop {
    int index = 0; // shopN.sim.test
    std::uint64_t id = 0;
    std::uint64_t sellerId = 0;
    std::string name;
    std::string host;
    bool isMall = false;
    int itemCount = 0;
    std::vector<std::uint64_t> categoryIds;
};

class Catalogue {
public:
    static constexpr int kItemsPerListingPage = 24;
    // Shops of fixed sizes at fixed indexes, the same for every seed.
    static constexpr int kShopOnePage = 1;     // 5 items
    static constexpr int kShopTwentyPages = 2; // 20 pages
    static constexpr int kShopThirtySixPages = 3;
    static constexpr int kShopFiftyPages = 4;
    static constexpr int kMallShop = 5;  // a mall shop of one page
    static constexpr int kEmptyShop = 6; // a shop without items

    explicit Catalogue(std::uint64_t seed);
    ~Catalogue();

    const std::vector<Shop>& shops() const { return m_shops; }
    const std::vector<Category>& categories() const { return m_categories; }
    // The shop of an index; nullptr when there is none.
    const Shop* shop(int index) const;
    const Category* category(std::uint64_t id) const;
    // Index of the first shop whose listing has exactly this many pages; 0 when there is none.
    int shopWithPages(int pages) const;
    static int listingPages(const Shop& shop);

    // All items of a shop in listing order (empty for an unknown shop).
    std::vector<Item> itemsOfShop(int shopIndex) const;
    // The same items without a copy: generated on first use and shared afterwards; nullptr for an unknown shop.
    std::shared_ptr<const std::vector<Item>> sharedItemsOfShop(int shopIndex) const;
    // Generates every shop's items now, so no first answer pays for them.
    void generateAllItems() const;
    // One listing page of a shop, pages counted from 1.
    std::vector<Item> listingPage(int shopIndex, int page) const;
    // A generated item, or one of the showcase items (showcase.h).
    std::optional<Item> item(std::uint64_t itemId) const;
    // Brand words, some of which occur in item titles (GBK).
    const std::vector<std::string>& brandWords() const { return m_brandWords; }

private:
    Item makeItem(const Shop& shop, int position) const;

    std::uint64_t m_seed;
    std::uint64_t m_idBase;
    std::vector<Shop> m_shops;
    std::vector<Category> m_categories;
    std::vector<std::string> m_brandWords;
    mutable std::mutex m_cacheLock;
    mutable std::map<int, std::shared_ptr<const std::vector<Item>>> m_itemCache;
};

} // namespace marketsim
