/*
 * Turns the label entries in an item's property text into a semicolon-keyed food parameter block,
 * then removes those entries from the text. An item counts as food when any of four markers
 * appears. Each value is the text between its label and the next ';', written under its key. Dates
 * from a range entry are normalised and shifted to give the production and stock dates. Commas in
 * the block become full-width commas.
 */
#include "collect/food_block.h"

#include "text/gbk_text.h"
#include "text/markers.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace fenwright::collect {
namespace {

struct LabelKey {
    const char* key;
    const char* label;
};

// Keys are written in this order; the first has no leading ';' because the block starts empty.
constexpr LabelKey kLabelsBeforeDates[] = {
    {"contact:", "厂家联系方式:"}, {";design_code:", "产品标准号:"},   {";factory:", "厂名:"},
    {";factory_site:", "厂址:"},   {";food_additive:", "食品添加剂:"}, {";mix:", "配料表:"},
    {";period:", "保质期:"},       {";plan_storage:", "储藏方法:"},
};

constexpr const char* kFoodMarkers[] = {"食品添加剂:", "配料表:", "水果种类:", "生产许可证编号:"};
constexpr const char* kRemovedLabels[] = {"厂家联系方式:", "产品标准号:", "厂名:",     "厂址:",           "食品添加剂:",
                                          "配料表:",       "保质期:",     "储藏方法:", "生产许可证编号:", "生产日期:"};

std::string labelValue(const std::string& props, const char* label) {
    return text::textBetween(props, label, ";");
}

// The numbers of a date text in order, whatever separates them.
std::vector<int> dateNumbers(std::string_view text) {
    // -1 means no digits are in progress; "2024年1月5日" gives 2024, 1, 5.
    std::vector<int> numbers;
    int value = -1;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
            // A run of more than five digits returns no numbers, so the date fails rather than int
            // overflowing.
            if (value > 99999) {
                return {};
            }
        } else if (value >= 0) {
            numbers.push_back(value);
            value = -1;
        }
    }
    if (value >= 0) {
        numbers.push_back(value);
    }
    return numbers;
}

} // namespace

std::string shiftedDateText(std::string_view text, int days) {
    const std::string trimmed = text::trimBlanks(text);
    const std::vector<int> numbers = dateNumbers(trimmed);
    // Requires exactly three numbers with a year of at least four digits first, so "5/1/2024" is
    // rejected.
    if (numbers.size() != 3 || numbers[0] < 1000) {
        return {};
    }
    const std::chrono::year_month_day date{std::chrono::year(numbers[0]),
                                           std::chrono::month(static_cast<unsigned>(numbers[1])),
                                           std::chrono::day(static_cast<unsigned>(numbers[2]))};
    // Rejects impossible dates such as 2023-02-30.
    if (!date.ok()) {
        return {};
    }
    // Shifting works on whole days across month ends: 2024-02-28 shifted by 1 gives 2024-02-29.
    const std::chrono::year_month_day shifted{std::chrono::sys_days(date) + std::chrono::days(days)};
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(shifted.year()),
                  static_cast<unsigned>(shifted.month()), static_cast<unsigned>(shifted.day()));
    return out;
}

void buildFoodBlock(ItemWork& record) {
    std::string& props = record.propsText;
    bool food = false;
    for (const char* marker : kFoodMarkers) {
        food = food || text::containsText(props, marker);
    }
    if (!food) {
        return;
    }
    std::string block;
    for (const LabelKey& entry : kLabelsBeforeDates) {
        block += std::string(entry.key) + labelValue(props, entry.label);
    }
    block += ";prd_license_no:" + text::replaceAll(labelValue(props, "生产许可证编号:"), " ", "");
    block += ";product_date_end:";
    // The range end is taken after the first " 至 " anywhere in the text.
    const std::string endText = text::textBetween(props, " 至 ", ";");
    if (!endText.empty()) {
        const std::string startText = text::textBetween(props, "生产日期:", " 至 ");
        // Stock dates come from the range end: an end of 2024-01-05 gives a stock start of
        // 2024-01-06 and a stock end of 2024-01-13; an unparsable date leaves these values empty.
        block += shiftedDateText(endText) + ";product_date_start:" + shiftedDateText(startText) +
                 ";stock_date_end:" + shiftedDateText(endText, 8) + ";stock_date_start:" + shiftedDateText(endText, 1);
    } else {
        block += ";product_date_start:;stock_date_end:;stock_date_start:;";
    }
    block += ";supplier:" + labelValue(props, "厂名:") + ";";
    record.foodparame = text::replaceAll(block, ",", "，");
    for (const char* label : kRemovedLabels) {
        // Each value is looked up again in the current text, and the whole "label value;" piece is
        // removed.
        props = text::replaceAll(props, std::string(label) + labelValue(props, label) + ";", "");
    }
}

} // namespace fenwright::collect
