/*
 * Runs each property step of the collect stage on its own. The steps covered are the SKU list,
 * mobile properties and the car cascade, brand and quote rewrites, the food block and its dates,
 * and sales values. They also include turning property names into ids, the category download bound
 * and final assembly. Category documents are rendered from the simulator's showcase models and
 * converted to GBK before a CategoryLookup indexes them.
 */
#include "collect/category_data.h"
#include "collect/category_lookup.h"
#include "collect/food_block.h"
#include "collect/item_properties.h"
#include "collect/item_work.h"
#include "collect/property_assembly.h"
#include "collect/property_ids.h"
#include "collect/sale_values.h"
#include "collect/sku_list.h"
#include "marketsim/category_document.h"
#include "marketsim/showcase.h"
#include "support/temp_dir.h"
#include "text/encoding.h"

#include <gtest/gtest.h>

// The SKU and property steps on small pages and the showcase category documents.
namespace fenwright::collect {
namespace {

// An unknown cid gives an empty document, which the lookup treats as having no category data.
std::string documentOf(std::uint64_t cid) {
    for (const auto& model : marketsim::showcaseCategories()) {
        if (model.cid == cid) {
            return text::utf8ToGbk(marketsim::categoryDocumentJson(model));
        }
    }
    return {};
}

CategoryLookup lookupOf(const std::string& gbkDocument) {
    return CategoryLookup(std::make_shared<const text::PatternIndex>(gbkDocument));
}

// The "r" prefix marks each price that passed through the rule callback, without doing any
// arithmetic.
std::string ruled(const std::string& price) {
    return "r" + price;
}

// Each SKU is written as "price:stock::pid:vid pairs", in reverse page order. Without the discount
// every SKU stays, even at stock 0. With it, zero-stock SKUs leave, and a SKU found in the dynamic
// data takes that price (10.00 → 9.00); others keep the page price. Normal pages take stock from
// the dynamic data (2 → 5) and drop the ";-1:-2;" pair. The compact form with string stock "7" is
// also read.
TEST(SkuList, MallAndNormalPagesWithAndWithoutTheDiscountOption) {
    const std::string mallPage = R"({"skuMap":{";1:11;2:21;":{"price":"10.00","priceCent":1000,"skuId":"1","stock":3},)"
                                 R"(";1:12;2:21;":{"price":"12.00","priceCent":1200,"skuId":"2","stock":0},)"
                                 R"(";1:13;":{"price":"13.00","priceCent":1300,"skuId":"3","stock":4}}})";
    const std::string mallDynamic = R"({";1:11;2:21;":{"price":"9.00","stock":3}})";
    const std::string normalPage =
        R"({";1:11;-1:-2;":{"skuId" : "1","oversold":"false","price" : "10.00","stock" : "2"},)"
        R"(";1:12;":{"skuId" : "2","oversold":"false","price" : "12.00","stock" : "2"}})";
    const std::string normalDynamic = R"({";1:11;-1:-2;":{"price":"8.00","stock":5},";1:12;":{"stock":0}})";
    const std::string fallbackPage = R"({";1:11;":{"price":"10.00","skuId":"1"}})";
    struct Case {
        const char* name;
        bool mall;
        std::string page;
        std::string dynamic;
        bool discount;
        std::string expected;
    };
    const Case cases[] = {
        {"mall, every SKU in reverse order", true, mallPage, mallDynamic, false,
         "r13.00:4::1:13;r12.00:0::1:12;2:21;r10.00:3::1:11;2:21;"},
        {"mall discount: empty SKU left out, promotional price when there is one", true, mallPage, mallDynamic, true,
         "r13.00:4::1:13;r9.00:3::1:11;2:21;"},
        {"normal, stock from the dynamic data, negative pair removed", false, normalPage, normalDynamic, false,
         "r12.00:0::1:12;r10.00:5::1:11;"},
        {"normal discount", false, normalPage, normalDynamic, true, "r8.00:5::1:11;"},
        {"normal page in the other form", false, fallbackPage, R"({";1:11;":{"stock":"7"}})", false, "r10.00:7::1:11;"},
        {"no SKU map", false, "<html></html>", "", false, ""},
    };
    for (const Case& c : cases) {
        ItemWork record;
        record.isMall = c.mall;
        record.pageText = c.page;
        record.dynamicText = c.dynamic;
        buildSkuList(record, c.discount, ruled);
        EXPECT_EQ(record.skuProps, c.expected) << c.name;
    }
}

// A semicolon in a name becomes "//", since ';' separates the entries of propsText.
TEST(ItemProperties, MobilePropsSplitAtCommasAndKeepDoubledOnes) {
    ItemWork record;
    record.mobileDetailText =
        R"({"props":[{"name":"材质","value":"棉,涤纶"},{"name":"尺寸","value":"1,,5米"},{"name":"a;b","value":"c"}],"descInfo":{}})";
    readMobileProperties(record);
    // ",," ends a piece with a comma
    EXPECT_EQ(record.propsText, "材质:棉;材质:涤纶;尺寸:1,;尺寸:5米;a//b:c;");
}

// The page's 汽车品牌, 车系 and 年款 entries leave and are appended again from the cascade. Keys "0",
// "0_0" and "0_0_0" give brand, series and year, and "1" adds a second brand. With no cascade in
// the page the properties stay unchanged.
TEST(ItemProperties, CarEntriesComeFromTheCascade) {
    ItemWork record;
    record.propsText = "材质:皮革;汽车品牌:宝马;车系:3系;年款:2020年款;颜色:黑;";
    record.pageText = "<script>config.cascadeData = {\"0\":{\"ids\":[{}],\"name\":\"宝马\"},"
                      "\"0_0\":{\"ids\":[{}],\"name\":\"3系\"},\"0_0_0\":{\"ids\":[{}],\"name\":\"2020款\"},"
                      "\"1\":{\"ids\":[{}],\"name\":\"奔驰\"}};</script>";
    applyCarCascade(record);
    // the whole last year entry leaves, however long its value
    EXPECT_EQ(record.propsText, "材质:皮革;颜色:黑;汽车品牌:宝马;车系:3系;年款:2020款;汽车品牌:奔驰;");

    ItemWork noYear;
    noYear.propsText = "汽车品牌:宝马;车系:3系;";
    applyCarCascade(noYear);
    EXPECT_EQ(noYear.propsText, "汽车品牌:宝马;车系:3系;");
}

// Quotes are unescaped first, then every brand entry becomes other/其他, including the repeated one.
TEST(ItemProperties, BrandToOtherAndEscapedQuotes) {
    ItemWork record;
    record.propsText = "品牌:Nike/耐克;型号:\\\"A1\\\";品牌:Nike/耐克;";
    unescapePropertyQuotes(record);
    brandToOther(record);
    EXPECT_EQ(record.propsText, "品牌:other/其他;型号:\"A1\";品牌:other/其他;");
}

// Dates are accepted with "-", "/", "." or 年月日 separators and surrounding spaces, and are always
// written as YYYY-MM-DD. Shifting respects leap years: 2024-02-28 plus one day is 02-29, while
// 2023-02-28 gives 03-01. An impossible day, words or empty text give an empty result.
TEST(FoodBlock, DatesAndTheirForms) {
    const struct {
        const char* text;
        int days;
        const char* expected;
    } cases[] = {
        {"2024-12-28", 8, "2025-01-05"},
        {"2024/2/28", 1, "2024-02-29"},
        {"2023.02.28", 1, "2023-03-01"},
        {"2024年1月5日", 0, "2024-01-05"},
        {" 2024-01-05 ", 0, "2024-01-05"},
        {"2024-02-30", 0, ""},
        {"明天", 0, ""},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shiftedDateText(c.text, c.days), c.expected) << c.text;
    }
}

// The food item's date range "A 至 B" splits into start and end. The stock dates run from end + 1
// to end + 8 (2024-02-01 → 02-02 and 02-09), and the supplier copies the factory name. Every key
// is written, even when empty, and a comma in the ingredients becomes a full-width comma. Only the
// brand stays among the properties.
TEST(FoodBlock, OnlyForFoodAndTheLabelsLeaveTheProperties) {
    ItemWork food;
    food.propsText = "品牌:森语;配料表:花生,盐;厂名:甲厂;生产日期:2024-01-05 至 2024-02-01;保质期:90天;";
    buildFoodBlock(food);
    EXPECT_EQ(food.foodparame,
              "contact:;design_code:;factory:甲厂;factory_site:;food_additive:;mix:花生，盐;period:90天;"
              "plan_storage:;prd_license_no:;product_date_end:2024-02-01;product_date_start:2024-01-05;"
              "stock_date_end:2024-02-09;stock_date_start:2024-02-02;supplier:甲厂;");
    EXPECT_EQ(food.propsText, "品牌:森语;");

    // An item with only a factory name and a material gets no block and keeps every entry.
    ItemWork other;
    other.propsText = "厂名:甲厂;材质:棉;";
    buildFoodBlock(other);
    EXPECT_EQ(other.foodparame, "");
    EXPECT_EQ(other.propsText, "厂名:甲厂;材质:棉;");
}

// Values in the category document stay in salePidVids. 28341, whose page text has quotes, gets an
// alias with each &quot; written as two apostrophes. Vid 999 is not in the document, so it becomes
// a seller value cut to eight characters.
TEST(SaleValues, StandardAliasedAndSellerValues) {
    const std::string dress = documentOf(marketsim::kDressCategory);
    const std::string longAlias = "ABCDEFGHIJKLMNOPQRS";
    ItemWork record;
    record.pageText = "<li data-value=\"1627207:28326\"><a href=\"#\"><span>红色</span></a></li>"
                      "<li data-value=\"1627207:28341\"><a href=\"#\"><span>经典&quot;黑&quot;</span></a></li>"
                      "<li data-value=\"1627207:999\"><a href=\"#\"><span>" +
                      longAlias +
                      "</span></a></li><li data-value=\"20509:28314\"><a href=\"#\"><span>s</span></a></li>";
    readSaleValues(record, lookupOf(dress), true);
    EXPECT_EQ(record.salePidVids, "1627207:28326;1627207:28341;1627207:999;20509:28314;");
    EXPECT_EQ(record.propAlias, "1627207:28341:经典''黑'';");
    EXPECT_EQ(record.input_custom_cpv, "1627207:999:ABCDEFGH;");

    ItemWork mall;
    mall.isMall = true;
    mall.pageText = "<li data-value=\"1627207:28326\" title=\"大红\"><a href=\"#\"><span>大红</span></a></li>";
    readSaleValues(mall, lookupOf(""), false);
    EXPECT_EQ(mall.salePidVids, "1627207:28326;");
    EXPECT_EQ(mall.input_custom_cpv, "1627207:28326:大红;") << "empty category data: every value is the seller's";
}

// The cut keeps eight characters whatever their width: ten letters give eight, and two Chinese
// characters plus ten letters give those two plus six. Spaces count like any character.
TEST(SaleValues, LongAliasIsCutToEightFullWidthCharacters) {
    EXPECT_EQ(cutAliasTo16Bytes("ABCDEFGHIJ"), "ABCDEFGH");
    EXPECT_EQ(cutAliasTo16Bytes("红色ABCDEFGHIJ"), "红色ABCDEF");
    EXPECT_EQ(cutAliasTo16Bytes("a b"), "a b");
}

// The fixed pid makes the free-text pid predictable. 573570674 is the value id every free value
// gets in these rows. Input pids and values list entries in reverse order of the properties (图案
// then 材质 gives "20021,99912345,"). A second model-like entry is placed right after the brand,
// ahead of the earlier one.
TEST(PropertyIds, LookupsOfTheCategory) {
    const std::string dress = documentOf(marketsim::kDressCategory);
    const std::string food = documentOf(marketsim::kFoodCategory);
    const RandomPid fixedPid = [] { return std::string("99912345"); };
    struct Case {
        const char* name;
        const std::string& document;
        std::string props;
        std::string expectedProps, inputPids, inputValues, brand;
    };
    const Case cases[] = {
        {"standard values and a slashed brand", dress, "品牌:Nike/耐克;材质:棉;", "20000:4400100;20021:105255;", "", "",
         "Nike/耐克"},
        {"a sales property leaves", dress, "颜色分类:红色;材质:真丝;", "20021:46611;", "", "", ""},
        {"a property under two parents goes by its parent's value", dress, "品牌:森语;款式:长袖;",
         "20000:4400101;30002:31002;", "", "", "森语"},
        {"a model joins the brand, another model joins it too", dress, "品牌:Nike/耐克;型号:A1;套装:B2;",
         "20000:4400100;", "20000,", "Nike/耐克;套装;B2;型号;A1,", "Nike/耐克"},
        {"an unlisted property gets a random pid, an unlisted value its property's pid", dress, "图案:纯色;材质:麻;",
         "99912345:573570674;20021:573570674;", "20021,99912345,", "麻,纯色,", ""},
        {"a free value keeps the pid of its property", food, "净含量:750g;", "21299:573570674;", "21299,", "750g,", ""},
        {"weight in grams through net content", food, "重量(g):500g;", "21299:3227295;", "", "", ""},
        {"an entry without a value stays", dress, "无值;", "无值;", "", "", ""},
        {"pattern characters are literal", dress, "图(案:.*;", "99912345:573570674;", "99912345,", ".*,", ""},
    };
    for (const Case& c : cases) {
        ItemWork record;
        record.propsText = c.props;
        convertPropertiesToIds(record, lookupOf(c.document), fixedPid);
        EXPECT_EQ(record.propsText, c.expectedProps) << c.name;
        EXPECT_EQ(record.inputPids, c.inputPids) << c.name;
        EXPECT_EQ(record.inputValues, c.inputValues) << c.name;
        EXPECT_EQ(record.brandValue, c.brand) << c.name;
    }
}

// Two hundred draws must all fall within the eight-digit free-text range.
TEST(PropertyIds, RandomPidsStayInTheFreeTextRange) {
    for (int i = 0; i < 200; ++i) {
        const long pid = std::stol(randomFreeTextPid());
        ASSERT_GE(pid, 99900000);
        ASSERT_LE(pid, 99999999);
    }
}

// Conversion must always produce some output, whether the document is not JSON, is cut short or is
// empty. In the cut document the brand value and the material pid are still found, while 真丝 is not
// and takes the free value under the material pid.
TEST(PropertyIds, BrokenCategoryDocumentsStillConvert) {
    const std::string dress = documentOf(marketsim::kDressCategory);
    const std::string cutShort = dress.substr(0, dress.find("\"name_alias\":\"棉\"") + 20);
    const RandomPid fixedPid = [] { return std::string("99912345"); };
    for (const std::string& document : {std::string("<html>not json</html>"), cutShort, std::string()}) {
        ItemWork record;
        record.propsText = "品牌:森语;材质:棉;";
        convertPropertiesToIds(record, lookupOf(document), fixedPid);
        EXPECT_FALSE(record.propsText.empty()) << document.size();
    }
    ItemWork record;
    record.propsText = "品牌:森语;材质:真丝;";
    convertPropertiesToIds(record, lookupOf(cutShort), fixedPid);
    EXPECT_EQ(record.propsText, "20000:4400101;20021:573570674;") << "what was read before the cut is used";
}

TEST(CategoryDataSource, HugeAnswerIsCutAtTheBound) {
    testsupport::TempDir folder("category-huge");
    app::Hosts hosts;
    hosts.apiTools = "http://apitools.sim.test";
    const std::string huge = "{\"x\":\"" + std::string(kMaxCategoryTextBytes + 5, 'y') + "\"}";
    // Every request to the source is answered with status 200 and a body five bytes longer than
    // the bound, plus its JSON wrapping.
    CategoryDataSource source(hosts, folder.path(), [&](const std::string&) {
        web::FetchResult result;
        result.status = 200;
        result.body = huge;
        return result;
    });
    EXPECT_EQ(source.obtain("123", "1", false).size(), kMaxCategoryTextBytes);
}

// cateProps is always the sales pid:vid pairs followed by the properties. The first option empties
// the SKU list, the aliases and the custom values, while the second empties only the aliases.
// Entities in kept aliases are decoded, so &mdash; becomes —.
TEST(PropertyAssembly, OptionsTrimTheSalesData) {
    const struct {
        AssemblyOptions options;
        const char* sku;
        const char* alias;
        const char* custom;
    } cases[] = {
        {{false, false}, "1:2::1:2;", "1:2:甲—乙;", "1:3:丙;"},
        {{true, false}, "", "", ""},
        {{false, true}, "1:2::1:2;", "", "1:3:丙;"},
    };
    for (const auto& c : cases) {
        ItemWork record;
        record.salePidVids = "1:2;1:3;";
        record.propsText = "20000:5;";
        record.skuProps = "1:2::1:2;";
        record.propAlias = "1:2:甲&mdash;乙;";
        record.input_custom_cpv = "1:3:丙;";
        assembleProperties(record, c.options);
        EXPECT_EQ(record.cateProps, "1:2;1:3;20000:5;");
        EXPECT_EQ(record.skuProps, c.sku);
        EXPECT_EQ(record.propAlias, c.alias);
        EXPECT_EQ(record.input_custom_cpv, c.custom);
    }
}

// The retired colour pid 1627975 becomes 1627207 in the alias, category, SKU and picture fields
// alike, so the entries still refer to one another.
TEST(PropertyAssembly, RetiredColourPidsBecomeTheColourPid) {
    ItemWork record;
    record.propAlias = "1627975:28341:经典黑;";
    record.cateProps = "1627975:28341;";
    record.skuProps = "9:1::1627975:28341;";
    record.picture = "a.tbi:2:0:1627975:28341|;";
    sellerValuesToStandard(record, lookupOf(documentOf(marketsim::kDressCategory)));
    EXPECT_EQ(record.propAlias, "1627207:28341:经典黑;");
    EXPECT_EQ(record.cateProps, "1627207:28341;");
    EXPECT_EQ(record.skuProps, "9:1::1627207:28341;");
    EXPECT_EQ(record.picture, "a.tbi:2:0:1627207:28341|;");
}

} // namespace
} // namespace fenwright::collect
