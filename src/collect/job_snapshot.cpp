/*
 * Converts a job's row-shaping options to and from a list of name/value text fields, and renders
 * them for people. Each kRows entry pairs a name and a label with a getter and a setter for one
 * option. The check boxes follow as fields named DL_PIC/ plus their key, each holding 1 or 0.
 * snapshotOf writes the rows and then the boxes; applySnapshot routes each field back through its
 * row or its matching box.
 */
#include "collect/job_snapshot.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace fenwright::collect {
namespace {

struct SnapshotRow {
    const char* name;  // the command line's option, or the settings key
    const char* label; // GBK, for the resume question and the log
    std::string (*get)(const JobSettings&);
    void (*set)(JobSettings&, const std::string&);
};

std::string flagText(bool on) {
    return on ? "1" : "0";
}

// std::to_chars gives the shortest text that reads back to the same double, so 100.0 becomes 100
// and 12.5 stays 12.5.
std::string amountText(double amount) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, amount);
    return std::string(buffer, result.ptr);
}

// from_chars leaves value untouched when no digits lead the text, so "" or "x" yield the fallback,
// while "12x" yields 12.
int numberOf(const std::string& text, int fallback) {
    int value = fallback;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// "加 100 元以下四舍五入", empty when the rule is off.
std::string priceText(const JobSettings& settings) {
    const package::WizardOptions& wizard = settings.wizard;
    if (!wizard.priceRuleOn) {
        return {};
    }
    // With operator +, amount 12.5 and rounding r the text is "+ 12.5 r"; an empty rounding adds
    // no trailing space.
    return wizard.priceOperator + " " + amountText(wizard.priceAmount) +
           (wizard.priceRounding.empty() ? "" : " " + wizard.priceRounding);
}

// Reverses priceText by splitting at the first two spaces. An empty text turns the rule off. Text
// without a space becomes the operator alone, and an amount that does not parse leaves priceAmount
// as it was.
void setPrice(JobSettings& settings, const std::string& text) {
    package::WizardOptions& wizard = settings.wizard;
    wizard.priceRuleOn = !text.empty();
    if (text.empty()) {
        return;
    }
    const std::size_t space = text.find(' ');
    wizard.priceOperator = text.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : text.substr(space + 1);
    const std::size_t roundingAt = rest.find(' ');
    const std::string amount = rest.substr(0, roundingAt);
    std::from_chars(amount.data(), amount.data() + amount.size(), wizard.priceAmount);
    wizard.priceRounding = roundingAt == std::string::npos ? std::string() : rest.substr(roundingAt + 1);
}

// Builds a kRows entry for a wizard flag written as 1 or 0; any text but 1 reads back as off.
#define FENWRIGHT_WIZARD_FLAG(name, label, member)                                                                     \
    {                                                                                                                  \
        name, label, [](const JobSettings& s) { return flagText(s.wizard.member); },                                   \
            [](JobSettings& s, const std::string& v) { s.wizard.member = v == "1"; }                                   \
    }

// Table order is the snapshot's field order. The layout is written as 4 only for Assistant4 and as
// 5 otherwise, and any text but 4 reads back as 5.
const SnapshotRow kRows[] = {
    {"layout", "数据包格式",
     [](const JobSettings& s) { return std::string(s.layout == model::PackageLayout::Assistant4 ? "4" : "5"); },
     [](JobSettings& s, const std::string& v) { s.layout = model::layoutFromNumber(v == "4" ? 4 : 5); }},
    {"price", "价格", priceText, setPrice},
    FENWRIGHT_WIZARD_FLAG("remove-brand-words", "去除品牌词", removeBrandWordsOn),
    FENWRIGHT_WIZARD_FLAG("hidden-link", "隐藏源链接", hiddenLinkOn),
    FENWRIGHT_WIZARD_FLAG("swap-images", "主图1、3交换", swapImagesOn),
    FENWRIGHT_WIZARD_FLAG("brand-other", "品牌改为其他", brandToOtherOn),
    FENWRIGHT_WIZARD_FLAG("upload", "上传到图片空间", uploadOn),
    FENWRIGHT_WIZARD_FLAG("delete-protected", "删除有保护的图片", deleteProtectedOn),
    {"folder-id", "图片空间文件夹", [](const JobSettings& s) { return s.wizard.pictureSpace.folderId; },
     [](JobSettings& s, const std::string& v) { s.wizard.pictureSpace.folderId = v; }},
    {"DL_PIC/fall", "描述图片下载失败处理方式",
     [](const JobSettings& s) { return std::to_string(app::failureModeNumber(s.failureMode)); },
     [](JobSettings& s, const std::string& v) { s.failureMode = app::failureModeFromNumber(numberOf(v, 0)); }},
    {"qcl", "去超链接", [](const JobSettings& s) { return std::to_string(s.hyperlinkMode); },
     [](JobSettings& s, const std::string& v) { s.hyperlinkMode = numberOf(v, s.hyperlinkMode); }},
    {"replacement-link", "替换链接", [](const JobSettings& s) { return s.replacementLink; },
     [](JobSettings& s, const std::string& v) { s.replacementLink = v; }},
};

#undef FENWRIGHT_WIZARD_FLAG

constexpr std::string_view kBoxPrefix = "DL_PIC/";
// The check boxes' short captions, in the order of app::CheckBox.
constexpr const char* kBoxLabels[app::kCheckBoxCount] = {"下载描述图片",         "去掉超16字符的自定义销售属性名",
                                                         "去除销售属性",         "去除销售属性别名",
                                                         "去除促销表格",         "自定义销售属性转标准属性",
                                                         "采用最新淘宝属性匹配", "采集折后价",
                                                         "去除手机详情",         "自动生成手机详情"};

// Linear search by name; returns nullptr for any name outside kRows, which includes the check box
// fields.
const SnapshotRow* rowNamed(std::string_view name) {
    const auto row = std::find_if(std::begin(kRows), std::end(kRows),
                                  [name](const SnapshotRow& candidate) { return name == candidate.name; });
    return row == std::end(kRows) ? nullptr : row;
}

// The "\x01" returned for an absent name is what lets differingOptions tell a missing field apart
// from one with an empty value.
std::string valueIn(const std::vector<SnapshotField>& snapshot, const std::string& name) {
    const auto field = std::find_if(snapshot.begin(), snapshot.end(),
                                    [&name](const SnapshotField& candidate) { return candidate.name == name; });
    return field == snapshot.end() ? std::string("\x01") : field->value; // a value no option has
}

// A value as people read it: the layout as "5.X", the radio groups by their captions, flags as 是 and 否.
std::string shownValue(const SnapshotField& field) {
    static const char* const kFailureModes[] = {"", "保持不变", "删除图片", "重新下载 仍失败删除"};
    static const char* const kHyperlinkModes[] = {"", "不处理描述中的超链接", "自动去除描述中超链接",
                                                  "将描述中超链接替换为"};
    const int number = numberOf(field.value, 0);
    if (field.name == "layout") {
        return field.value + ".X";
    }
    if (field.name == "DL_PIC/fall" || field.name == "qcl") {
        const auto& captions = field.name == "qcl" ? kHyperlinkModes : kFailureModes;
        // Only 1 to 3 have captions, so qcl 2 shows kHyperlinkModes[2]. A value of 0, one that
        // does not parse, or one above 3 gives an empty text, which describeSnapshot leaves out.
        return number >= 1 && number <= 3 ? captions[number] : std::string();
    }
    // The values 1 and 0 become the two flag words; anything else, such as a price or a folder id,
    // is shown verbatim.
    return field.value == "1" ? "是" : field.value == "0" ? "否" : field.value;
}

} // namespace

std::vector<SnapshotField> snapshotOf(const JobSettings& settings) {
    std::vector<SnapshotField> snapshot;
    for (const SnapshotRow& row : kRows) {
        snapshot.push_back({row.name, row.get(settings)});
    }
    // every check box of the configuration tab: each changes what a row holds
    for (const app::CheckBoxEntry& box : app::kCheckBoxTable) {
        // Each box is read through its member pointer and written as 1 or 0.
        snapshot.push_back({std::string(kBoxPrefix) + std::string(box.key), flagText(settings.options.*box.state)});
    }
    return snapshot;
}

void applySnapshot(const std::vector<SnapshotField>& snapshot, JobSettings& settings) {
    for (const SnapshotField& field : snapshot) {
        // Rows are matched first. A name that is neither a row nor a known box is skipped.
        if (const SnapshotRow* row = rowNamed(field.name)) {
            row->set(settings, field.value);
            continue;
        }
        for (const app::CheckBoxEntry& box : app::kCheckBoxTable) {
            if (field.name == std::string(kBoxPrefix) + std::string(box.key)) {
                settings.options.*box.state = field.value == "1";
            }
        }
    }
}

// A name missing from b differs in the first loop because the sentinel matches no stored value. A
// name found only in b is added by the second loop, so each name appears once when neither list
// repeats a name.
std::vector<std::string> differingOptions(const std::vector<SnapshotField>& a, const std::vector<SnapshotField>& b) {
    std::vector<std::string> names;
    for (const SnapshotField& field : a) {
        if (valueIn(b, field.name) != field.value) {
            names.push_back(field.name);
        }
    }
    for (const SnapshotField& field : b) {
        if (valueIn(a, field.name) == "\x01") {
            names.push_back(field.name);
        }
    }
    return names;
}

std::string describeSnapshot(const std::vector<SnapshotField>& snapshot) {
    std::string text;
    std::string boxes;
    for (const SnapshotField& field : snapshot) {
        if (const SnapshotRow* row = rowNamed(field.name)) {
            const std::string value = shownValue(field);
            // A row whose shown value is empty or the off word is left out, so switched-off flags
            // and an unset price do not appear.
            if (!value.empty() && value != "否") {
                text += (text.empty() ? "" : "；") + std::string(row->label) + "：" + value;
            }
            continue;
        }
        for (std::size_t i = 0; i < app::kCheckBoxCount; ++i) {
            // kBoxLabels[i] is paired with kCheckBoxTable[i] by position, so both tables must list
            // the boxes in the same order.
            if (field.value == "1" && field.name == std::string(kBoxPrefix) + std::string(app::kCheckBoxTable[i].key)) {
                boxes += (boxes.empty() ? "" : "、") + std::string(kBoxLabels[i]);
            }
        }
    }
    // The box part is always appended, with a fixed word when no box is ticked.
    return text + "；勾选的配置：" + (boxes.empty() ? "无" : boxes);
}

} // namespace fenwright::collect
