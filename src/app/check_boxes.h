#pragma once

#include <cstddef>
#include <string_view>

namespace fenwright::app {

// The check boxes of the configuration tab, in the order the settings file lists them.
enum class CheckBox {
    downloadDescImages,        // "下载描述图片("
    trimLongCustomSaleNames,   // "自定义销售属性名超16字符之外的去掉…"
    removeSaleProperties,      // "去除销售属性…"
    removeSaleAliases,         // "去除销售属性别名…"
    removePromotionalTables,   // "去除促销表格…"
    customSaleToStandard,      // "自定义销售属性转标准属性…"
    latestPropertyMatching,    // "采用最新淘宝属性匹配…"
    collectDiscountPrice,      // "采集折后价…"
    removeMobileDescription,   // "去除手机详情…"
    generateMobileDescription, // "自动生成手机详情…"
};
inline constexpr std::size_t kCheckBoxCount = 10;

// The tick states by name.
struct CheckBoxes {
    bool downloadDescImages = false;
    bool trimLongCustomSaleNames = false;
    bool removeSaleProperties = false;
    bool removeSaleAliases = false;
    bool removePromotionalTables = false;
    bool customSaleToStandard = false;
    bool latestPropertyMatching = false;
    bool collectDiscountPrice = false;
    bool removeMobileDescription = false;
    bool generateMobileDescription = false;

    bool isChecked(CheckBox box) const;
    void setChecked(CheckBox box, bool checked);
};

// The one table of the check boxes: each with its key in section "DL_PIC" (the file's own keys, which never
// change) and its tick state in CheckBoxes, in the order of the enum.
struct CheckBoxEntry {
    CheckBox box;
    std::string_view key;
    bool CheckBoxes::*state;
};
inline constexpr CheckBoxEntry kCheckBoxTable[kCheckBoxCount] = {
    {CheckBox::downloadDescImages, "download", &CheckBoxes::downloadDescImages},
    {CheckBox::trimLongCustomSaleNames, "zly", &CheckBoxes::trimLongCustomSaleNames},
    {CheckBox::removeSaleProperties, "xsby", &CheckBoxes::removeSaleProperties},
    {CheckBox::removeSaleAliases, "bmby", &CheckBoxes::removeSaleAliases},
    {CheckBox::removePromotionalTables, "qccx", &CheckBoxes::removePromotionalTables},
    {CheckBox::customSaleToStandard, "zdyzbb", &CheckBoxes::customSaleToStandard},
    {CheckBox::latestPropertyMatching, "sssx", &CheckBoxes::latestPropertyMatching},
    {CheckBox::collectDiscountPrice, "zhj", &CheckBoxes::collectDiscountPrice},
    {CheckBox::removeMobileDescription, "sjmx", &CheckBoxes::removeMobileDescription},
    {CheckBox::generateMobileDescription, "zdsj", &CheckBoxes::generateMobileDescription},
};

constexpr bool tableFollowsTheEnum() {
    for (std::size_t i = 0; i < kCheckBoxCount; ++i) {
        if (static_cast<std::size_t>(kCheckBoxTable[i].box) != i) {
            return false;
        }
    }
    return true;
}
static_assert(tableFollowsTheEnum(), "kCheckBoxTable lists the check boxes in the order of CheckBox");

// The key of a check box in section "DL_PIC".
constexpr std::string_view checkBoxKey(CheckBox box) {
    return kCheckBoxTable[static_cast<std::size_t>(box)].key;
}

// The check boxes stored as "1" (ticked) and "2" (unticked), in the order load and save visit them; the first
// one, downloadDescImages, is stored as "真" or "假" and handled on its own.
inline constexpr CheckBox kOptionCheckBoxes[] = {
    CheckBox::trimLongCustomSaleNames, CheckBox::removeSaleProperties,    CheckBox::removeSaleAliases,
    CheckBox::removePromotionalTables, CheckBox::customSaleToStandard,    CheckBox::latestPropertyMatching,
    CheckBox::collectDiscountPrice,    CheckBox::removeMobileDescription, CheckBox::generateMobileDescription,
};

} // namespace fenwright::app
