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
    int failureMode = state.failureMode();

    const bool download = file.readString(kPictureSection, kDownloadKey, kDownloadTicked) == kDownloadTicked;
    controls.checked[static_cast<std::size_t>(CheckBox::download)] = download;

    const std::string fall = file.readString(kPictureSection, kFallKey, "");
    const int fallChoice = fall.empty() ? 3 : smallChoice(fall);
    controls.failureSelection = fallChoice;
    if (fallChoice != 0) {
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
        controls.checked[static_cast<std::size_t>(box)] = !value.empty() && value != kCheckUnticked;
    }

    controls.layoutChoice = file.readString(kSaveSection, kTypeKey, "") == "4" ? 4 : 5;

    state.setControls(controls);
    state.setDownloadDescImages(download);
    state.setFailureMode(failureMode);
    state.setPackageLayout(controls.layoutChoice);
    state.notifyObservers();
}

} // namespace fenwright::app
