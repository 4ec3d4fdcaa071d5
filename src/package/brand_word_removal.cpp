/*
 * Builds the list of brand words from the downloaded words plus the brand values found in the
 * category data, then strips the words from a title one after another, ignoring case, in list
 * order.
 */
#include "package/brand_word_removal.h"

#include "text/gbk_text.h"

namespace fenwright::package {
namespace {

constexpr std::size_t kShortBrandBytes = 2; // one Chinese character

} // namespace

std::vector<std::string> brandWordsOf(const std::vector<std::string>& downloaded,
                                      const text::PatternIndex& categoryData) {
    std::vector<std::string> words = downloaded;
    // Group 1 is the text after a name_alias key and before a pid of 20000; it cannot cross a "{",
    // so it stays within one object.
    for (const text::PatternMatch& match : categoryData.findAll("name_alias\":\"", R"re(([^{]*?)","pid":20000,)re")) {
        const std::string& brand = match[1];
        if (brand.size() <= kShortBrandBytes) {
            continue;
        }
        if (!text::containsText(brand, "\\/")) {
            words.push_back(brand);
            continue;
        }
        // A value "AB\/中文" adds "AB/中文", then "AB" only if longer than two bytes, then "中文" only
        // if three bytes or more.
        words.push_back(text::replaceAll(brand, "\\/", "/"));
        const std::vector<std::string> pieces = text::splitText(brand, "\\/");
        if (!pieces.empty() && pieces[0].size() > kShortBrandBytes) {
            words.push_back(pieces[0]);
        }
        if (pieces.size() > 1 && pieces[1].size() >= 3) {
            words.push_back(pieces[1]);
        }
    }
    return words;
}

// Words are removed in list order, so a long combined word listed before its pieces goes out whole
// before a piece can cut into it.
std::string removeBrandWords(std::string title, const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        title = text::replaceAll(title, word, "", true);
    }
    return title;
}

} // namespace fenwright::package
