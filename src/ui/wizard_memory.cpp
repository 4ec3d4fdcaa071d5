/*
 * Reads and writes the wizard's options as text keys of section [WIZARD] in a settings file. Two
 * tables pair each key with a member pointer into the options or into their picture-space session,
 * so reading and writing walk the same rows and name the same keys; the price and folder values
 * are handled one by one after them. A check box is stored as "1" when ticked and "2" when not.
 */
#include "ui/wizard_memory.h"

#include <QString>
#include <string>
#include <string_view>
#include <utility>

namespace fenwright::ui {

namespace {

constexpr std::string_view kSection = "WIZARD";
constexpr std::string_view kTicked = "1";
constexpr std::string_view kUnticked = "2";

// One row per check box of the wizard: its key and its field.
struct FlagKey {
    std::string_view key;
    // Applied as options.*field, so one loop serves every check box of the table.
    bool package::WizardOptions::*field;
};
constexpr FlagKey kFlags[] = {
    {"brandWords", &package::WizardOptions::removeBrandWordsOn},
    {"hiddenLink", &package::WizardOptions::hiddenLinkOn},
    {"swapImages", &package::WizardOptions::swapImagesOn},
    {"brandToOther", &package::WizardOptions::brandToOtherOn},
    {"price", &package::WizardOptions::priceRuleOn},
    {"upload", &package::WizardOptions::uploadOn},
    {"deleteProtected", &package::WizardOptions::deleteProtectedOn},
};

struct SessionFlagKey {
    std::string_view key;
    bool model::PictureSpaceSession::*field;
};
constexpr SessionFlagKey kSessionFlags[] = {
    {"public", &model::PictureSpaceSession::isPublic},
    {"watermark", &model::PictureSpaceSession::watermark},
};

constexpr std::string_view kOperatorKey = "operator";
constexpr std::string_view kAmountKey = "amount";
constexpr std::string_view kRoundingKey = "rounding";
constexpr std::string_view kFolderKey = "folder";

std::string_view flagText(bool on) {
    return on ? kTicked : kUnticked;
}

} // namespace

package::WizardOptions rememberedWizardOptions(const app::ProfileFile& file) {
    package::WizardOptions options;
    // A key the file lacks reads as empty, so on a fresh file every flag compares unequal to "1"
    // and comes out off.
    const auto read = [&file](std::string_view key) { return file.readString(kSection, key, ""); };
    for (const FlagKey& flag : kFlags) {
        options.*flag.field = read(flag.key) == kTicked;
    }
    for (const SessionFlagKey& flag : kSessionFlags) {
        options.pictureSpace.*flag.field = read(flag.key) == kTicked;
    }
    // An empty operator leaves the default of WizardOptions in place instead of storing nothing.
    if (const std::string op = read(kOperatorKey); !op.empty()) {
        options.priceOperator = op;
    }
    bool isNumber = false;
    const double amount = QString::fromStdString(read(kAmountKey)).toDouble(&isNumber);
    options.priceAmount = isNumber ? amount : 0.0;
    options.priceRounding = read(kRoundingKey);
    options.pictureSpace.folderId = read(kFolderKey);
    return options;
}

bool rememberWizardOptions(app::ProfileFile& file, const package::WizardOptions& options) {
    // every key is written, so nothing of an earlier "确认" survives one that left its check box off
    std::pair<std::string_view, std::string> values[] = {
        {kOperatorKey, options.priceRuleOn ? options.priceOperator : std::string()},
        {kAmountKey, options.priceRuleOn ? QString::number(options.priceAmount, 'g', 15).toStdString() : std::string()},
        {kRoundingKey, options.priceRuleOn ? options.priceRounding : std::string()},
        {kFolderKey, options.uploadOn ? options.pictureSpace.folderId : std::string()},
    };
    bool written = true;
    for (const FlagKey& flag : kFlags) {
        // The write stands before && so every key is still attempted after one fails; the result
        // is false if any write failed.
        written = file.writeString(kSection, flag.key, flagText(options.*flag.field)) && written;
    }
    for (const SessionFlagKey& flag : kSessionFlags) {
        // Session flags are stored off whenever upload is off, so the next read does not tick them
        // even if the boxes were ticked.
        written =
            file.writeString(kSection, flag.key, flagText(options.uploadOn && options.pictureSpace.*flag.field)) &&
            written;
    }
    for (const auto& [key, value] : values) {
        written = file.writeString(kSection, key, value) && written;
    }
    return written;
}

} // namespace fenwright::ui
