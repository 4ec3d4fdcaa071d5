/*
 * Reviews each record of a package against the context's limits, brand words, picture folder and
 * list of incomplete jobs. checkPackage calls checkRow for each record in turn; checkRow builds a
 * RowCheck whose run calls the column checks in a fixed order, each appending Problems with a
 * short reason. The problems therefore come out record by record, and within a record in that call
 * order. someOf shortens long lists of names inside a reason.
 */
#include "package/package_checks.h"

#include "package/file_probe.h"
#include "package/picture_list.h"
#include "package/review_summary.h"
#include "package/sku_entries.h"
#include "text/edge_text.h"
#include "text/encoding.h"
#include "text/gbk_text.h"

#include <charconv>
#include <set>

namespace fenwright::package {
namespace {

// At most this many names in one reason; the rest are counted.
constexpr std::size_t kNamesShown = 3;
// More SKU combinations than this are not counted on (no real item has them).
constexpr std::size_t kMostCombinations = 1'000'000;

// Text that does not parse leaves the value at 0, so callers check the form first; isPositivePrice
// does this with isDecimal.
double numberOf(std::string_view text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool isPositivePrice(std::string_view text) {
    return isDecimal(text) && numberOf(text) > 0;
}

// "a、b、c等5个" for the first names of a list.
std::string someOf(const std::vector<std::string>& names) {
    // With names a, b, c, d and e and three shown, the text is "a、b、c等5个": the count is of all the
    // names, not of those left out.
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) {
        text += (i == 0 ? "" : "、") + names[i];
    }
    if (names.size() > kNamesShown) {
        text += "等" + std::to_string(names.size()) + "个";
    }
    return text;
}

// The checks of one record, each adding what it finds.
class RowCheck {
public:
    RowCheck(const PackageDocument& document, std::size_t row, const CheckContext& context)
        : m_document(document), m_row(row), m_context(context) {}

    // The order of these calls is the order in which a record's problems come out.
    std::vector<Problem> run() {
        checkTitle();
        checkPriceAndStock();
        checkSkus();
        checkPictures();
        checkDescription("description", "描述");
        checkMobileDescription();
        checkIncomplete();
        return std::move(m_problems);
    }

private:
    const std::string& field(std::string_view key) const { return m_document.field(m_row, key); }
    void add(std::string_view column, std::string reason) {
        m_problems.push_back({m_row, std::string(column), std::move(reason)});
    }

    void checkTitle() {
        const std::string& title = field("title");
        // A blank title ends the title checks, so no length or brand reason is added for it.
        if (text::trimBlanks(title).empty()) {
            add("title", "标题为空");
            return;
        }
        // The length is counted in bytes of the stored text, not in characters.
        if (title.size() > m_context.limits.titleBytes) {
            add("title", "标题有" + std::to_string(title.size()) + "字节，超过" +
                             std::to_string(m_context.limits.titleBytes) + "字节的限制");
        }
        std::vector<std::string> found;
        for (const std::string& word : m_context.brandWords) {
            // Empty words are skipped, since an empty word would match every title.
            if (!word.empty() && text::containsText(title, word, true)) {
                found.push_back(word);
            }
        }
        if (!found.empty()) {
            add("title", "标题含品牌词：" + someOf(found));
        }
    }

    void checkPriceAndStock() {
        const std::string& price = field("price");
        if (price.empty()) {
            add("price", "价格为空");
        } else if (!isPositivePrice(price)) {
            add("price", "价格不是正数：" + price);
        }
        const std::string& stock = field("num");
        if (stock.empty()) {
            add("num", "库存为空");
        } else if (!isWholeNumber(stock)) {
            add("num", "库存不是整数：" + stock);
        } else if (stock.find_first_not_of('0') == std::string::npos) {
            add("num", "库存为0");
        }
    }

    void checkSkus() {
        const std::string& text = field("skuProps");
        if (text.empty()) {
            return;
        }
        const std::vector<SkuEntry> skus = parseSkuEntries(text);
        std::vector<std::string> badPrices;
        std::vector<std::string> badStocks;
        std::map<std::string, std::set<std::string>> valuesByProperty;
        for (std::size_t i = 0; i < skus.size(); ++i) {
            // SKUs are numbered from 1 in the reasons, so the second entry is shown as 第2个“price”.
            const std::string number = "第" + std::to_string(i + 1) + "个“";
            if (!isPositivePrice(skus[i].price)) {
                badPrices.push_back(number + skus[i].price + "”");
            }
            if (!isWholeNumber(skus[i].quantity)) {
                badStocks.push_back(number + skus[i].quantity + "”");
            }
            for (const std::string& pair : skus[i].pairs) {
                // A pair "p:v" adds ":v" to the value set of "p"; a pair without a colon adds an
                // empty value under its whole text.
                const std::size_t colon = pair.find(':');
                if (!pair.empty()) {
                    valuesByProperty[pair.substr(0, colon)].insert(colon == std::string::npos ? ""
                                                                                              : pair.substr(colon));
                }
            }
        }
        if (!badPrices.empty()) {
            add("skuProps", "SKU价格不是正数：" + someOf(badPrices));
        }
        if (!badStocks.empty()) {
            add("skuProps", "SKU库存不是整数：" + someOf(badStocks));
        }
        // The expected count is the product of distinct values per property: 2 colors and 3 sizes
        // give 6, which must equal the SKU count. The product is capped at kMostCombinations at
        // each step, and no pairs at all gives 0.
        std::size_t combinations = valuesByProperty.empty() ? 0 : 1;
        for (const auto& [property, values] : valuesByProperty) {
            combinations = std::min(combinations * values.size(), kMostCombinations);
        }
        if (combinations != skus.size()) {
            add("skuProps", "SKU有" + std::to_string(skus.size()) + "个，所列销售属性的组合有" +
                                std::to_string(combinations) + "个");
        }
    }

    void checkPictures() {
        const std::vector<PictureEntry> entries = parsePictureList(field("picture"));
        std::vector<std::string> missing;
        std::vector<std::string> notPictures;
        bool anyMain = false;
        for (const PictureEntry& entry : entries) {
            anyMain = anyMain || entry.isMain();
            // Each entry names a file stored as its name plus ".tbi" in the image folder, and the
            // reason shows that file name.
            const std::string file = entry.name + ".tbi";
            switch (probePicture(m_context.imageFolder / text::filePath(file))) {
            case FileState::missing:
                missing.push_back(file);
                break;
            case FileState::notAnImage:
                notPictures.push_back(file);
                break;
            case FileState::image:
                break;
            }
        }
        if (!missing.empty()) {
            add("picture", "图片文件不存在：" + someOf(missing));
        }
        if (!notPictures.empty()) {
            add("picture", "图片文件不是图片：" + someOf(notPictures));
        }
        if (!anyMain) {
            add("picture", "没有主图");
        }
    }

    void checkDescription(std::string_view column, std::string_view what) {
        const std::string& text = field(column);
        std::vector<std::string> missing;
        for (std::size_t at = text.find("file://"); at != std::string::npos; at = text.find("file://", at + 1)) {
            const std::size_t end = text.find_first_of("\"' \t\r\n<>()", at);
            const std::filesystem::path path = pathOfFileAddress(std::string_view(text).substr(at, end - at));
            if (!isRegularFile(path)) {
                missing.push_back(text::gbkFileName(path.filename()));
            }
        }
        if (!missing.empty()) {
            add(column, std::string(what) + "里的本地图片不存在：" + someOf(missing));
        }
        checkSize(column, what, text);
    }

    void checkMobileDescription() {
        const std::string& text = field("wireless_desc");
        const std::string fault = mobileDescriptionFault(text);
        if (!fault.empty()) {
            add("wireless_desc", "手机描述格式不正确：" + fault);
        }
        std::vector<std::string> missing;
        constexpr std::string_view kOpen = "<img>";
        for (std::size_t at = text.find(kOpen); at != std::string::npos; at = text.find(kOpen, at + 1)) {
            const std::size_t start = at + kOpen.size();
            // The source runs to the next "<", normally the closing tag, or to the end of the
            // text.
            const std::size_t end = text.find('<', start);
            const std::string source = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // pictures left on the web (or uploaded to the picture space) are the listing tool's to fetch
            if (text::containsText(source.substr(0, 8), "://") || source.empty()) {
                continue;
            }
            const std::filesystem::path path =
                source.starts_with("file://") ? pathOfFileAddress(source) : text::filePath(source);
            if (!isRegularFile(path)) {
                missing.push_back(text::gbkFileName(path.filename()));
            }
        }
        if (!missing.empty()) {
            add("wireless_desc", "手机描述里的图片不存在：" + someOf(missing));
        }
        checkSize("wireless_desc", "手机描述", text);
    }

    void checkSize(std::string_view column, std::string_view what, const std::string& text) {
        const std::size_t limit = m_context.limits.descriptionChars;
        // a GBK character takes at most two bytes: shorter texts need no count
        if (text.size() <= limit) {
            return;
        }
        // Only longer texts pay for the character count: with a limit of 25000, a text of 30000
        // bytes of two-byte characters counts 15000 and passes.
        const std::size_t characters = gbkCharacterCount(text);
        if (characters > limit) {
            add(column, std::string(what) + "有" + std::to_string(characters) + "字，超过" + std::to_string(limit) +
                            "字的限制");
        }
    }

    void checkIncomplete() {
        const auto found = m_context.incomplete.find(field("num_id"));
        if (found != m_context.incomplete.end()) {
            // The empty column marks the problem as belonging to the whole item; a job with no
            // recorded reason still gets one.
            add("", "采集未完成：" + (found->second.empty() ? std::string("原因未记下") : found->second));
        }
    }

    const PackageDocument& m_document;
    std::size_t m_row;
    const CheckContext& m_context;
    std::vector<Problem> m_problems;
};

} // namespace

bool isDecimal(std::string_view text) {
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    // With no dot the fraction is "0", so "12" passes; "12." has an empty fraction and fails, as
    // do ".5" and "1.2.3".
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view("0") : text.substr(dot + 1);
    return isWholeNumber(whole) && isWholeNumber(fraction);
}

bool isWholeNumber(std::string_view text) {
    // Empty text fails, and there is no sign, so "-1" and "+1" fail too.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::vector<Problem> checkRow(const PackageDocument& document, std::size_t row, const CheckContext& context) {
    return RowCheck(document, row, context).run();
}

std::vector<Problem> checkPackage(const PackageDocument& document, const CheckContext& context) {
    std::vector<Problem> problems;
    for (std::size_t row = 0; row < document.rowCount(); ++row) {
        std::vector<Problem> found = checkRow(document, row, context);
        problems.insert(problems.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    return problems;
}

} // namespace fenwright::package
