/*
 * Builds a repeatable marketplace from one seed. The constructor makes the fixed categories and
 * twelve shops, and makeItem derives each item only from the seed, the shop index and the item's
 * position. Item ids encode shop and position, so item(id) rebuilds a single item without
 * generating its shop, and gives the same item as the cached list. sharedItemsOfShop builds a
 * shop's whole list once under m_cacheLock and hands out the shared vector, and itemsOfShop and
 * listingPage copy from it. Dice feeds each mix result back in, so the order of draws fixes what
 * every seed yields.
 */
#include "marketsim/catalogue.h"

#include "marketsim/roles.h"
#include "marketsim/showcase.h"

#include <algorithm>

namespace marketsim {
namespace {

// splitmix64: a small, fast generator whose output depends only on its input
std::uint64_t mix(std::uint64_t value) {
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

// A stream of numbers: each next() passes the previous output through mix again, so equal start
// states give equal sequences.
class Dice {
public:
    explicit Dice(std::uint64_t state) : m_state(state) {}
    std::uint64_t next() { return m_state = mix(m_state); }
    // Yields 0 to bound-1 as the remainder of the next value; bound must be greater than zero.
    int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }
    template <typename T>
    const T& pick(const std::vector<T>& choices) {
        return choices[static_cast<std::size_t>(below(static_cast<int>(choices.size())))];
    }

private:
    std::uint64_t m_state;
};

constexpr std::uint64_t kColourPid = 1627207;
constexpr std::uint64_t kSizePid = 20509;
constexpr std::uint64_t kBrandPid = 20000;

std::vector<Category> makeCategories(const std::vector<std::string>& brandWords) {
    const PropertyDef colour{kColourPid,
                             "颜色分类",
                             true,
                             {{28326, "红色"}, {28341, "黑色"}, {28320, "白色"}, {28338, "蓝色"}, {28332, "浅灰色"}}};
    const PropertyDef size{kSizePid, "尺码", true, {{28314, "S"}, {28315, "M"}, {28316, "L"}, {28317, "XL"}}};
    const PropertyDef shoeSize{20549, "鞋码", true, {{28383, "39"}, {28384, "40"}, {28385, "41"}, {28386, "42"}}};
    // Not const because the brand words are appended after the fixed "other" value with vids
    // 4400000 + i; the tenth word gets 4400009.
    PropertyDef brand{kBrandPid, "品牌", false, {{3246379, "other/其他"}}};
    for (std::size_t i = 0; i < brandWords.size(); ++i) {
        brand.values.push_back({4400000 + i, brandWords[i]});
    }
    const PropertyDef material{20021, "材质", false, {{105255, "棉"}, {3267776, "涤纶"}, {46611, "真丝"}}};
    const PropertyDef style{20608, "风格", false, {{3267959, "通勤"}, {29535, "休闲"}, {3267942, "复古"}}};
    const PropertyDef origin{20930, "产地", false, {{29873, "中国大陆"}, {3225744, "浙江"}}};
    const PropertyDef weight{21299, "净含量", false, {{3227294, "250g"}, {3227295, "500g"}}};
    // makeItem walks these property lists in order, so the first sale property becomes the first
    // SKU axis; the last category has no sale property and its items get no SKUs.
    return {
        {50010850, "连衣裙", {colour, size, brand, material, style}},
        {50012027, "休闲鞋", {colour, shoeSize, brand, material}},
        {50008163, "床上用品四件套", {colour, brand, material, origin}},
        {50012097, "茶杯", {colour, brand, style, origin}},
        {50050359, "坚果炒货", {brand, weight, origin}},
    };
}

const std::vector<std::string>& titleWords() {
    static const std::vector<std::string> words = {"新款", "韩版", "宽松", "修身", "百搭",
                                                   "加厚", "简约", "精选", "包邮"};
    return words;
}

// The fixed indexes get sizes that are the same for every seed, for example 19*24+10 = 466 items,
// which is 20 pages. Only the default case draws from the dice, so which shops consume a draw
// depends on the index.
int itemCountOf(int index, Dice& dice) {
    switch (index) {
    case Catalogue::kShopOnePage:
        return 5;
    case Catalogue::kShopTwentyPages:
        return 19 * Catalogue::kItemsPerListingPage + 10;
    case Catalogue::kShopThirtySixPages:
        return 35 * Catalogue::kItemsPerListingPage + 7;
    case Catalogue::kShopFiftyPages:
        return 49 * Catalogue::kItemsPerListingPage + 3;
    case Catalogue::kMallShop:
        return 12;
    case Catalogue::kEmptyShop:
        return 0;
    default:
        return 1 + dice.below(200);
    }
}

} // namespace

Catalogue::Catalogue(std::uint64_t seed)
    : m_seed(seed),
      m_idBase(520000000000ULL + (mix(seed) % 1000) * 10000000ULL), m_brandWords{"森语", "绮梦",   "悦步",   "云裳",
                                                                                 "墨客", "优品汇", "锦绣坊", "乐活",
                                                                                 "星辰", "简约派"} {
    // The categories must exist before the loop, which reads m_categories to pick each shop's
    // categories.
    m_categories = makeCategories(m_brandWords);
    // A dice stream separate from the mix-derived shop and seller ids below, so those ids do not
    // depend on how many draws the other fields take.
    Dice dice(mix(seed ^ 0x5150));
    const std::vector<std::string> shopWords = {"旗舰店", "专卖店", "小铺", "工作室", "精品店"};
    constexpr int kShopCount = 12;
    for (int index = 1; index <= kShopCount; ++index) {
        Shop shop;
        shop.index = index;
        shop.id = 100000000ULL + mix(seed + static_cast<std::uint64_t>(index)) % 400000000ULL;
        shop.sellerId = 2000000000ULL + mix(seed * 31 + static_cast<std::uint64_t>(index)) % 900000000ULL;
        // The && short-circuits, so shops 1 to 6 draw nothing here; only shop 5 among them is a
        // mall, and each later shop is one with a one-in-three draw.
        shop.isMall = index == kMallShop || (index > kEmptyShop && dice.below(3) == 0);
        // The brand word is chosen by index modulo the word count, for example index 12 with ten
        // words uses word 2.
        shop.name = m_brandWords[static_cast<std::size_t>(index) % m_brandWords.size()] + dice.pick(shopWords);
        shop.host = shopHostName(index);
        shop.itemCount = itemCountOf(index, dice);
        // Two neighbouring categories that wrap around; a first category of 4 out of 5 gives
        // categories 4 and 0.
        const int firstCategory = dice.below(static_cast<int>(m_categories.size()));
        for (int i = 0; i < 2; ++i) {
            shop.categoryIds.push_back(
                m_categories[static_cast<std::size_t>(firstCategory + i) % m_categories.size()].id);
        }
        m_shops.push_back(shop);
    }
}

Catalogue::~Catalogue() = default;

const Shop* Catalogue::shop(int index) const {
    // Indexes are 1-based: index 0 and any index past the last shop give nullptr.
    return index >= 1 && index <= static_cast<int>(m_shops.size()) ? &m_shops[static_cast<std::size_t>(index - 1)]
                                                                   : nullptr;
}

const Category* Catalogue::category(std::uint64_t id) const {
    for (const auto& category : m_categories) {
        if (category.id == id) {
            return &category;
        }
    }
    return nullptr;
}

int Catalogue::listingPages(const Shop& shop) {
    // Rounds up: 466 items give (466+23)/24 = 20 pages, and 0 items give 0 pages.
    return (shop.itemCount + kItemsPerListingPage - 1) / kItemsPerListingPage;
}

// Shops are searched in index order; shopWithPages(0) finds the empty shop, because every
// random-sized shop has at least one item.
int Catalogue::shopWithPages(int pages) const {
    for (const auto& shop : m_shops) {
        if (listingPages(shop) == pages) {
            return shop.index;
        }
    }
    return 0;
}

std::shared_ptr<const std::vector<Item>> Catalogue::sharedItemsOfShop(int shopIndex) const {
    const Shop* owner = shop(shopIndex);
    if (owner == nullptr) {
        return nullptr;
    }
    std::lock_guard lock(m_cacheLock);
    // operator[] inserts an empty pointer for a new index. The whole generation runs under the
    // lock, so a second caller waits for the first list instead of building its own.
    auto& cached = m_itemCache[shopIndex];
    if (!cached) {
        auto items = std::make_shared<std::vector<Item>>();
        items->reserve(static_cast<std::size_t>(owner->itemCount));
        for (int position = 0; position < owner->itemCount; ++position) {
            items->push_back(makeItem(*owner, position));
        }
        cached = std::move(items);
    }
    return cached;
}

void Catalogue::generateAllItems() const {
    for (const Shop& shop : m_shops) {
        sharedItemsOfShop(shop.index);
    }
}

std::vector<Item> Catalogue::itemsOfShop(int shopIndex) const {
    const auto items = sharedItemsOfShop(shopIndex);
    return items ? *items : std::vector<Item>();
}

std::vector<Item> Catalogue::listingPage(int shopIndex, int page) const {
    const auto items = sharedItemsOfShop(shopIndex);
    // max(page-1, 0) keeps the product from wrapping for page 0 or below before the page < 1 test
    // rejects it; page 2 gives items 24 to 47.
    const std::size_t first = static_cast<std::size_t>(std::max(page - 1, 0)) * kItemsPerListingPage;
    if (!items || page < 1 || first >= items->size()) {
        return {};
    }
    const std::size_t last = std::min(items->size(), first + kItemsPerListingPage);
    return std::vector<Item>(items->begin() + static_cast<std::ptrdiff_t>(first),
                             items->begin() + static_cast<std::ptrdiff_t>(last));
}

std::optional<Item> Catalogue::item(std::uint64_t itemId) const {
    // Ids at or above kShowcaseIdBase are answered by showcaseItem rather than generated.
    if (itemId >= kShowcaseIdBase) {
        return showcaseItem(itemId);
    }
    if (itemId <= m_idBase) {
        return std::nullopt;
    }
    // The inverse of makeItem's id = base + index*100000 + position + 1; base + 200006 gives
    // offset 200005, shop 2, position 5.
    const std::uint64_t offset = itemId - m_idBase - 1;
    const Shop* owner = shop(static_cast<int>(offset / 100000));
    const int position = static_cast<int>(offset % 100000);
    if (owner == nullptr || position >= owner->itemCount) {
        return std::nullopt;
    }
    return makeItem(*owner, position);
}

Item Catalogue::makeItem(const Shop& shop, int position) const {
    // The shop index sits in the upper 32 bits and the position in the lower bits, so each item
    // has its own stream and comes out identical from the cache and from item().
    Dice dice(mix(m_seed ^ (static_cast<std::uint64_t>(shop.index) << 32) ^ static_cast<std::uint64_t>(position)));
    Item item;
    item.id = m_idBase + static_cast<std::uint64_t>(shop.index) * 100000 + static_cast<std::uint64_t>(position) + 1;
    item.shopIndex = shop.index;
    // The shop's category ids were taken from m_categories in the constructor, so the lookup on
    // the next line finds its category.
    item.categoryId = shop.categoryIds[static_cast<std::size_t>(dice.below(static_cast<int>(shop.categoryIds.size())))];
    const Category& category = *this->category(item.categoryId);
    const bool branded = dice.below(3) == 0;
    // The brand word is drawn only for branded items, so unbranded items use one draw fewer for
    // everything after this.
    const std::string brand = branded ? dice.pick(m_brandWords) : std::string();
    item.title = brand + dice.pick(titleWords()) + dice.pick(titleWords()) + category.name + " " +
                 std::to_string(position + 1) + "号款";
    // From 990 to 99989 cents, then rounded down to tens: a draw giving 12345 becomes 12340.
    item.priceCents = 990 + dice.below(99000);
    item.priceCents -= item.priceCents % 10;
    std::vector<const PropertyDef*> saleAxes;
    for (const auto& property : category.properties) {
        if (property.isSale) {
            saleAxes.push_back(&property);
        } else if (property.pid == kBrandPid) {
            // The brand property repeats the brand from the title, so the title and the property
            // agree; unbranded items get the "other" value.
            item.properties.emplace_back(property.name, branded ? brand : std::string("other/其他"));
        } else {
            item.properties.emplace_back(property.name, dice.pick(property.values).name);
        }
    }
    if (!saleAxes.empty()) {
        const auto& first = saleAxes[0]->values;
        // The first axis uses 1 to 3 of its leading values and the second axis 1 to all of its
        // values. For example, 2 and 3 give six SKUs, each step along the second axis adding 500
        // cents.
        const std::size_t firstCount = 1 + static_cast<std::size_t>(dice.below(3));
        const std::size_t secondCount =
            saleAxes.size() > 1 ? 1 + static_cast<std::size_t>(dice.below(static_cast<int>(saleAxes[1]->values.size())))
                                : 1;
        for (std::size_t a = 0; a < firstCount; ++a) {
            for (std::size_t b = 0; b < secondCount; ++b) {
                Sku sku;
                sku.propertiesKey = std::to_string(saleAxes[0]->pid) + ":" + std::to_string(first[a].vid);
                sku.propertiesName = saleAxes[0]->name + ":" + first[a].name;
                if (saleAxes.size() > 1) {
                    const auto& value = saleAxes[1]->values[b];
                    sku.propertiesKey += ";" + std::to_string(saleAxes[1]->pid) + ":" + std::to_string(value.vid);
                    sku.propertiesName += ";" + saleAxes[1]->name + ":" + value.name;
                }
                sku.priceCents = item.priceCents + static_cast<std::int64_t>(b) * 500;
                sku.stock = dice.below(60);
                item.skus.push_back(sku);
            }
        }
    }
    // The item's stock is the sum of its SKU stocks; an item without sales axes draws its own
    // stock from 0 to 499.
    item.stock = 0;
    for (const auto& sku : item.skus) {
        item.stock += sku.stock;
    }
    if (item.skus.empty()) {
        item.stock = dice.below(500);
    }
    // Three to five image paths, numbered from 1, built from the seller id and item id; the first
    // is the main image.
    const int imageCount = 3 + dice.below(3);
    for (int n = 1; n <= imageCount; ++n) {
        item.images.push_back("/imgextra/i" + std::to_string(n) + "/" + std::to_string(shop.sellerId) + "/" +
                              std::to_string(item.id) + "_" + std::to_string(n) + ".jpg");
    }
    return item;
}

} // namespace marketsim
