/*
 * Builds the showcase's category documents and items from literal tables. The category list is
 * built once and kept, while each item lookup builds a fresh Item. showcaseItem resolves fixed ids
 * through a switch and, failing that, the knob-category ids that showcaseItemInCategory computes,
 * so both depend on kKnobCategories. baseItem fills the id, shop, category, title, price and three
 * image paths, and each item builder then adds properties and SKUs. Stock comes from settleStock
 * summing SKU stock or, for items without SKUs, from a literal.
 */
#include "marketsim/showcase.h"

namespace marketsim {
namespace {

// Property ids shared by the category models and the SKU keys, whose pairs read pid:vid. The
// literal keys below repeat 1627207 and 20509 rather than using these names, so changing a
// constant here leaves the keys unchanged.
constexpr std::uint64_t kColour = 1627207;
constexpr std::uint64_t kSize = 20509;
constexpr std::uint64_t kBrand = 20000;

DocumentProperty property(std::uint64_t pid, std::string name, std::vector<PropertyValue> values) {
    DocumentProperty made;
    made.pid = pid;
    made.name = std::move(name);
    made.values = std::move(values);
    return made;
}

DocumentProperty saleProperty(std::uint64_t pid, std::string name, std::vector<PropertyValue> values, bool colour) {
    DocumentProperty made = property(pid, std::move(name), std::move(values));
    made.sale = true;
    made.color = colour;
    return made;
}

// Records the pair (parentPid, parentVid) of the property value this property hangs under; the
// dress and car categories build their dependent properties with it.
DocumentProperty childProperty(std::uint64_t pid, std::string name, std::uint64_t parentPid, std::uint64_t parentVid,
                               std::vector<PropertyValue> values) {
    DocumentProperty made = property(pid, std::move(name), std::move(values));
    made.parentPid = parentPid;
    made.parentVid = parentVid;
    return made;
}

// Two properties named 款式 have different pids, each tied to a different brand value. 长袖 is vid
// 31001 under one and 31002 under the other, so a name alone does not identify a value.
CategoryDocumentModel dressCategory() {
    return {kDressCategory,
            {saleProperty(kColour, "颜色分类", {{28326, "红色"}, {28341, "黑色"}, {28320, "白色"}, {3232483, "军绿色"}},
                          true),
             saleProperty(kSize, "尺码", {{28314, "S"}, {28315, "M"}, {28316, "L"}}, false),
             property(kBrand, "品牌", {{3246379, "other/其他"}, {4400100, "Nike/耐克"}, {4400101, "森语"}}),
             property(20021, "材质", {{105255, "棉"}, {3267776, "涤纶"}, {46611, "真丝"}}),
             childProperty(30001, "款式", kBrand, 4400100, {{31001, "长袖"}, {31003, "短袖"}}),
             childProperty(30002, "款式", kBrand, 4400101, {{31002, "长袖"}})},
            0};
}

// The chain runs brand 26001, then series 26002 or 26003, then year 26004 or 26005. 3系 is vid 3101
// under one brand and 3202 under the other, and both year properties hang from series values of
// brand 3001.
CategoryDocumentModel carCategory() {
    return {kCarCategory,
            {property(26001, "汽车品牌", {{3001, "宝马"}, {3002, "奔驰"}}),
             childProperty(26002, "车系", 26001, 3001, {{3101, "3系"}, {3102, "5系"}}),
             childProperty(26003, "车系", 26001, 3002, {{3201, "C级"}, {3202, "3系"}}),
             childProperty(26004, "年款", 26002, 3101, {{3301, "2020款"}, {3302, "2021款"}}),
             childProperty(26005, "年款", 26002, 3102, {{3303, "2020款"}}),
             property(20021, "材质", {{105255, "棉"}, {3267777, "皮革"}})},
            0};
}

CategoryDocumentModel foodCategory() {
    return {kFoodCategory,
            {property(kBrand, "品牌", {{3246379, "other/其他"}, {4400101, "森语"}}),
             property(21299, "净含量", {{3227294, "250g"}, {3227295, "500g"}})},
            0};
}

// Every knob category gets the same two properties; only the cid differs.
CategoryDocumentModel knobCategory(std::uint64_t cid) {
    return {cid,
            {saleProperty(kColour, "颜色分类", {{28326, "红色"}, {28341, "黑色"}}, true),
             property(20021, "材质", {{105255, "棉"}, {3267776, "涤纶"}})},
            0};
}

// Aggregate order: key, name, price in cents, stock.
Sku sku(std::string key, std::string name, std::int64_t cents, int stock) {
    return Sku{std::move(key), std::move(name), cents, stock};
}

// Example: the dress, id 700000000001, gets /imgextra/i1/showcase/700000000001_1.jpg through the
// i3 path ending _3.jpg. Stock is left for the caller to set.
Item baseItem(ShowcaseItemId id, int shopIndex, std::uint64_t cid, std::string title, std::int64_t cents) {
    Item item;
    item.id = static_cast<std::uint64_t>(id);
    item.shopIndex = shopIndex;
    item.categoryId = cid;
    item.title = std::move(title);
    item.priceCents = cents;
    item.images = {"/imgextra/i1/showcase/" + std::to_string(item.id) + "_1.jpg",
                   "/imgextra/i2/showcase/" + std::to_string(item.id) + "_2.jpg",
                   "/imgextra/i3/showcase/" + std::to_string(item.id) + "_3.jpg"};
    return item;
}

// Resets first so a second call does not double the total; the dress gives 5 + 0 + 7 = 12.
void settleStock(Item& item) {
    item.stock = 0;
    for (const Sku& each : item.skus) {
        item.stock += each.stock;
    }
}

// Against the dress category, vid 28341 is named 经典黑 here but 黑色 there, vid 3232999 is not among
// its colour values, and the third key carries an extra -1:-2 pair. 材质 joins two listed values
// with a comma, and 型号 has no category property.
Item dress() {
    Item item = baseItem(ShowcaseItemId::dress, Catalogue::kShopOnePage, kDressCategory,
                         "Nike/耐克 NIKE 森语 展示款连衣裙", 12900);
    item.properties = {{"品牌", "Nike/耐克"}, {"材质", "棉,涤纶"},  {"款式", "长袖"},
                       {"型号", "AB-01"},     {"颜色分类", "红色"}, {"图案", "纯色"}};
    item.skus = {sku("1627207:28326;20509:28314", "颜色分类:红色;尺码:S", 12900, 5),
                 sku("1627207:28341;20509:28314", "颜色分类:经典黑;尺码:S", 12900, 0),
                 sku("1627207:3232999;20509:28315;-1:-2", "颜色分类:雾霾蓝;尺码:M", 13900, 7)};
    settleStock(item);
    return item;
}

Item mallDress() {
    Item item =
        baseItem(ShowcaseItemId::mallDress, Catalogue::kMallShop, kDressCategory, "森语 天猫展示款连衣裙", 19900);
    item.properties = {{"品牌", "森语"}, {"材质", "真丝"}};
    item.skus = {sku("1627207:28326;20509:28314", "颜色分类:红色;尺码:S", 19900, 3),
                 sku("1627207:28341;20509:28314", "颜色分类:黑色;尺码:S", 19900, 0),
                 sku("1627207:28341;20509:28315", "颜色分类:黑色;尺码:M", 20900, 2)};
    settleStock(item);
    return item;
}

// Uses all four colour values of the dress category plus vid 3232998, which the category lacks;
// five SKUs of stock 1 settle to 5.
Item allColours() {
    Item item = baseItem(ShowcaseItemId::allColours, Catalogue::kShopOnePage, kDressCategory, "四色展示款连衣裙", 9900);
    item.properties = {{"材质", "棉"}};
    item.skus = {sku("1627207:28326", "颜色分类:红色", 9900, 1), sku("1627207:28341", "颜色分类:黑色", 9900, 1),
                 sku("1627207:28320", "颜色分类:白色", 9900, 1), sku("1627207:3232483", "颜色分类:军绿色", 9900, 1),
                 sku("1627207:3232998", "颜色分类:樱花粉", 9900, 1)};
    settleStock(item);
    return item;
}

// Has no SKUs, so stock is set directly rather than through settleStock.
Item car() {
    Item item = baseItem(ShowcaseItemId::car, Catalogue::kShopOnePage, kCarCategory, "展示款汽车座垫", 29900);
    item.properties = {{"材质", "皮革"}, {"汽车品牌", "宝马"}, {"车系", "3系"}, {"年款", "2020款"}};
    // Each key adds one underscore-joined segment per level: "0" is a brand, "0_0" and "0_1" its
    // series, "0_0_0" a year of the first series. Every id and name matches a carCategory value,
    // such as 3001, 3101 and 3301.
    item.cascadeData = "{\"0\":{\"ids\":[{\"id\":\"3001\"}],\"name\":\"宝马\"},"
                       "\"0_0\":{\"ids\":[{\"id\":\"3101\"}],\"name\":\"3系\"},"
                       "\"0_0_0\":{\"ids\":[{\"id\":\"3301\"}],\"name\":\"2020款\"},"
                       "\"0_0_1\":{\"ids\":[{\"id\":\"3302\"}],\"name\":\"2021款\"},"
                       "\"0_1\":{\"ids\":[{\"id\":\"3102\"}],\"name\":\"5系\"},"
                       "\"0_1_0\":{\"ids\":[{\"id\":\"3303\"}],\"name\":\"2020款\"}}";
    item.stock = 9;
    return item;
}

// Returned by value, so each food item gets its own list to extend.
std::vector<std::pair<std::string, std::string>> foodLabels() {
    return {{"品牌", "森语"},
            {"净含量", "500g"},
            {"厂名", "杭州森语食品厂"},
            {"厂址", "浙江杭州"},
            {"厂家联系方式", "0571-88886666"},
            {"配料表", "花生、食盐"},
            {"储藏方法", "阴凉干燥处"},
            {"保质期", "180天"},
            {"食品添加剂", "无"},
            {"生产许可证编号", "SC 1123 3010 0001"},
            {"产品标准号", "GB/T 22165"}};
}

Item foodDated() {
    Item item = baseItem(ShowcaseItemId::foodDated, Catalogue::kShopOnePage, kFoodCategory, "展示款五香花生", 1990);
    item.properties = foodLabels();
    // Appended after the shared labels, so this pair is all that sets the two food items'
    // properties apart.
    item.properties.emplace_back("生产日期", "2024-01-05 至 2024-12-28");
    item.stock = 30;
    return item;
}

Item foodUndated() {
    Item item = baseItem(ShowcaseItemId::foodUndated, Catalogue::kShopOnePage, kFoodCategory, "展示款原味花生", 1790);
    item.properties = foodLabels();
    item.stock = 40;
    return item;
}

// baseItem needs some enum value, but the id is then replaced, so the item answers to
// showcaseItemInCategory(cid) and not to faultCategory.
Item knobItem(std::uint64_t cid) {
    Item item = baseItem(ShowcaseItemId::faultCategory, Catalogue::kShopOnePage, cid,
                         "类目展示款 " + std::to_string(cid), 5900);
    item.id = showcaseItemInCategory(cid);
    item.properties = {{"材质", "棉"}};
    item.skus = {sku("1627207:28326", "颜色分类:红色", 5900, 4)};
    settleStock(item);
    return item;
}

// Order of appending in showcaseCategories and of searching in showcaseItem; each cid must be at
// least 7100000 for showcaseItemInCategory.
const std::uint64_t kKnobCategories[] = {kNoPermissionCategory, kBadGatewayCategory,     kLoginPageCategory,
                                         kOldBrowserCategory,   kHostileArchiveCategory, kShort699Category,
                                         kShort700Category};

} // namespace

// A function-local static is initialised once even under concurrent first calls, so every call
// returns the same vector: dress, car, food, the large copy, then the knob categories.
const std::vector<CategoryDocumentModel>& showcaseCategories() {
    static const std::vector<CategoryDocumentModel> categories = [] {
        std::vector<CategoryDocumentModel> made = {dressCategory(), carCategory(), foodCategory()};
        // A copy of the dress model under kLargeCategory with padToBytes set, so its properties
        // match the dress category's.
        CategoryDocumentModel large = dressCategory();
        large.cid = kLargeCategory;
        large.padToBytes = 2'000'000;
        made.push_back(large);
        for (const std::uint64_t cid : kKnobCategories) {
            made.push_back(knobCategory(cid));
        }
        return made;
    }();
    return categories;
}

// faultCategory, kShowcaseIdBase + 7, has no case and matches no knob id, which start at
// kShowcaseIdBase + 1001, so it yields nullopt.
std::optional<Item> showcaseItem(std::uint64_t itemId) {
    switch (static_cast<ShowcaseItemId>(itemId)) {
    case ShowcaseItemId::dress:
        return dress();
    case ShowcaseItemId::mallDress:
        return mallDress();
    case ShowcaseItemId::allColours:
        return allColours();
    case ShowcaseItemId::car:
        return car();
    case ShowcaseItemId::foodDated:
        return foodDated();
    case ShowcaseItemId::foodUndated:
        return foodUndated();
    default:
        break;
    }
    for (const std::uint64_t cid : kKnobCategories) {
        if (itemId == showcaseItemInCategory(cid)) {
            return knobItem(cid);
        }
    }
    return std::nullopt;
}

// Relies on dress through foodUndated being consecutive: six ids, kShowcaseIdBase + 1 to + 6.
// faultCategory lies past the end and is left out.
std::vector<std::uint64_t> showcaseItemIds() {
    std::vector<std::uint64_t> ids;
    for (auto id = static_cast<std::uint64_t>(ShowcaseItemId::dress);
         id <= static_cast<std::uint64_t>(ShowcaseItemId::foodUndated); ++id) {
        ids.push_back(id);
    }
    return ids;
}

// Example: kBadGatewayCategory, 7100002, gives 700000000000 + 1000 + 2 = 700000001002;
// kShort700Category gives 700000001700.
std::uint64_t showcaseItemInCategory(std::uint64_t cid) {
    return kShowcaseIdBase + 1000 + (cid - 7100000);
}

} // namespace marketsim
