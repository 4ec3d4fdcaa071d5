#include "app/profile_file.h"
#include "app/settings_io.h"
#include "app/settings_keys.h"

namespace fenwright::app {

namespace {

// "1", "2" or "3" as a number, 0 for any other text.
int smallChoice(const std::string& value) {
    if (value == "1" || value == "2" || value == "3") {
        return value[0] - '0';
    }
    return 0;
}

} // namespace

void loadSettings(ProfileFile& file, SettingsState& state) {
    SettingsControls controls = state.controls();
    FailureMode failureMode = state.failureMode();

    const bool download =
        file.readString(kPictureSection, checkBoxKey(CheckBox::downloadDescImages), kDownloadTicked) == kDownloadTicked;
    controls.checks.downloadDescImages = download;

    const std::string fall = file.readString(kPictureSection, kFallKey, "");
    const FailureMode fallChoice =
        fall.empty() ? FailureMode::retryThenDelete : failureModeFromNumber(smallChoice(fall));
    controls.failureSelection = fallChoice;
    if (fallChoice != FailureMode::none) {
        failureMode = fallChoice;
    }

    // An unknown value leaves the radio group as it was.
    const std::string hyperlink = file.readString(kPictureSection, kHyperlinkKey, "");
    const int hyperlinkChoice = hyperlink.empty() ? 2 : smallChoice(hyperlink);
    if (hyperlinkChoice != 0) {
        controls.hyperlinkMode = hyperlinkChoice;
    }

    controls.replacementLink = file.readString(kPictureSection, kReplacementKey, "");
    controls.savePath = file.readString(kPictureSection, kSavePathKey, "");
    if (controls.savePath.empty()) {
        controls.savePath = kSavePathHint;
    }

    for (const CheckBox box : kOptionCheckBoxes) {
        const std::string value = file.readString(kPictureSection, checkBoxKey(box), "");
        controls.checks.setChecked(box, !value.empty() && value != kCheckUnticked);
    }

    controls.layoutChoice = file.readString(kSaveSection, kTypeKey, "") == "4" ? 4 : 5;

    state.setControls(controls);
    state.setDownloadDescImages(download);
    state.setFailureMode(failureMode);
    state.setPackageLayout(controls.layoutChoice);
    state.notifyObservers();
}

} // namespace fenwright::app
