/*
 * Checks how brandWordsOf builds a list of brand words from downloaded words and a category's
 * brand values, and how removeBrandWords takes those words out of titles without regard to case.
 */
#include "package/brand_word_removal.h"
#include "text/pattern_index.h"

#include <gtest/gtest.h>

namespace fenwright::package {
namespace {

// Brand values as the category data writes them: "/" escaped, one value a single Chinese character.
const std::string kCategoryData = R"({"name_alias":"Nike\/耐克","pid":20000,"prop_name":"品牌"},)"
                                  R"({"name_alias":"森","pid":20000,"prop_name":"品牌"},)"
                                  R"({"name_alias":"ab\/c","pid":20000,"prop_name":"品牌"},)"
                                  R"({"name_alias":"绮梦","pid":20000,"prop_name":"品牌"},)"
                                  R"({"name_alias":"棉","pid":20021,"prop_name":"材质"})";

TEST(BrandWords, DownloadedWordsThenTheCategoryBrands) {
    const text::PatternIndex data(kCategoryData);
    // The downloaded words come first as given, with the empty one kept. Then come brand values
    // only: "Nike\/耐克" is unescaped and also split into its two halves, "ab/c" stays whole, and
    // the one-character "森" and the material "棉" are left out.
    EXPECT_EQ(brandWordsOf({"森语", ""}, data),
              (std::vector<std::string>{"森语", "", "Nike/耐克", "Nike", "耐克", "ab/c", "绮梦"}));
    EXPECT_EQ(brandWordsOf({"森语"}, text::PatternIndex("")), std::vector<std::string>{"森语"});
}

TEST(BrandWords, RemovalIgnoresCaseAndCanEmptyTheTitle) {
    const text::PatternIndex data(kCategoryData);
    const std::vector<std::string> words = brandWordsOf({"森语"}, data);
    const struct {
        const char* title;
        const char* expected;
    } cases[] = {
        {"NIKE 耐克 nike 连衣裙", "   连衣裙"},
        {"Nike/耐克森语连衣裙", "连衣裙"},
        {"森林连衣裙", "森林连衣裙"}, // a one-character brand is not a word of its own
        {"森语Nike", ""},
    };
    for (const auto& c : cases) {
        // A removed word leaves the blanks around it. Three spaces stay before 连衣裙 once NIKE, 耐克
        // and nike are gone, and "森语Nike" becomes empty.
        EXPECT_EQ(removeBrandWords(c.title, words), c.expected) << c.title;
    }
}

} // namespace
} // namespace fenwright::package
