#include "app/check_boxes.h"
#include "app/data_folder.h"
#include "app/file_io.h"
#include "app/settings_io.h"
#include "app/settings_keys.h"

#include <string_view>
#include <utility>

namespace fenwright::app {

namespace {

// The keys of section "DL_PIC" in file order with the values of a first start. The promotional tables, discount
// price and mobile description boxes are ticked here although a file without them leaves them unticked; users
// have always started that way. The save location starts unset: the box shows its hint without holding it.
constexpr std::pair<std::string_view, std::string_view> kFreshPictureKeys[] = {
    {checkBoxKey(CheckBox::downloadDescImages), kDownloadTicked},
    {kFallKey, "3"},
    {kHyperlinkKey, "2"},
    {kReplacementKey, ""},
    {checkBoxKey(CheckBox::trimLongCustomSaleNames), kCheckUnticked},
    {checkBoxKey(CheckBox::removeSaleProperties), kCheckUnticked},
    {checkBoxKey(CheckBox::removeSaleAliases), kCheckUnticked},
    {checkBoxKey(CheckBox::removePromotionalTables), kCheckTicked},
    {checkBoxKey(CheckBox::customSaleToStandard), kCheckUnticked},
    {checkBoxKey(CheckBox::latestPropertyMatching), kCheckUnticked},
    {kSavePathKey, ""},
    {checkBoxKey(CheckBox::collectDiscountPrice), kCheckTicked},
    {checkBoxKey(CheckBox::removeMobileDescription), kCheckUnticked},
    {checkBoxKey(CheckBox::generateMobileDescription), kCheckTicked},
};

constexpr std::string_view kLineEnd = "\r\n";

void appendLine(std::string& text, std::string_view line) {
    text += line;
    text += kLineEnd;
}

} // namespace

std::filesystem::path settingsFilePath(const std::filesystem::path& dataFolder) {
    return optionsFolder(dataFolder) / kSettingsFileName;
}

std::string freshSettingsText() {
    std::string text;
    appendLine(text, "[" + std::string(kPictureSection) + "]");
    for (const auto& [key, value] : kFreshPictureKeys) {
        appendLine(text, std::string(key) + "=" + std::string(value));
    }
    appendLine(text, "[" + std::string(kSaveSection) + "]");
    appendLine(text, std::string(kTypeKey) + "=5");
    return text;
}

bool writeFreshSettingsFile(const std::filesystem::path& settingsFile) {
    return createFileIfMissing(settingsFile, freshSettingsText()) != CreateResult::failed;
}

} // namespace fenwright::app
