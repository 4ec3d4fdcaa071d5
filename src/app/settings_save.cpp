/*
 * Writes the tab's controls to the settings file in a fixed order, setting each application-wide
 * value right after its keys are written. A failed write shows the save-failed message once and
 * stops. A missing failure mode or replacement link shows its own message and stops, leaving the
 * earlier keys written. Only a run that reaches the end shows the saved message.
 */
#include "app/profile_file.h"
#include "app/settings_io.h"
#include "app/settings_keys.h"
#include "app/settings_messages.h"

#include <string>
#include <utility>

namespace fenwright::app {

namespace {

// Indexed by the failure-mode number and by the hyperlink mode; index 0 gives the empty text.
constexpr std::string_view kChoiceTexts[] = {"", "1", "2", "3"};

} // namespace

SaveOutcome saveSettings(ProfileFile& file, SettingsState& state, SettingsMessages& messages) {
    // One copy of the controls, so a save sees one consistent tab even while another thread changes it.
    const SettingsControls controls = state.controls();
    // A key that cannot be written ends the save: "已经保存！" must never follow a lost write.
    auto write = [&](std::string_view section, std::string_view key, std::string_view value) {
        if (file.writeString(section, key, value)) {
            return true;
        }
        messages.message(kSaveFailedMessage, kDefaultCaption);
        return false;
    };

    const bool download = controls.checks.downloadDescImages;
    // The download box and save path are written before any check, so they stay stored and applied
    // even when a missing choice stops the save.
    if (!write(kPictureSection, checkBoxKey(CheckBox::downloadDescImages),
               download ? kDownloadTicked : kDownloadUnticked) ||
        !write(kPictureSection, kSavePathKey, controls.savePath)) {
        return SaveOutcome::writeFailed;
    }
    state.setDownloadDescImages(download);

    if (controls.failureSelection == FailureMode::none) {
        messages.message(kChooseFailureModeMessage, kDefaultCaption);
        return SaveOutcome::noFailureMode;
    }
    if (!write(kPictureSection, kFallKey, kChoiceTexts[failureModeNumber(controls.failureSelection)])) {
        return SaveOutcome::writeFailed;
    }
    state.setFailureMode(controls.failureSelection);

    // With neither of the first two buttons ticked the links are replaced, as the third button says.
    const int hyperlinkMode = (controls.hyperlinkMode == 1 || controls.hyperlinkMode == 2) ? controls.hyperlinkMode : 3;
    if (!write(kPictureSection, kHyperlinkKey, kChoiceTexts[hyperlinkMode])) {
        return SaveOutcome::writeFailed;
    }
    // Only mode 3 writes the link; in modes 1 and 2 the link in the file stays as it was.
    if (hyperlinkMode == 3) {
        if (controls.replacementLink.empty()) {
            messages.message(kMissingReplacementMessage, kDefaultCaption);
            return SaveOutcome::noReplacementLink;
        }
        if (!write(kPictureSection, kReplacementKey, controls.replacementLink)) {
            return SaveOutcome::writeFailed;
        }
    }

    for (const CheckBox box : kOptionCheckBoxes) {
        if (!write(kPictureSection, checkBoxKey(box), controls.isChecked(box) ? kCheckTicked : kCheckUnticked)) {
            return SaveOutcome::writeFailed;
        }
    }

    // Any other layout, for example 0, is saved and applied as 5, matching what loadSettings reads
    // back.
    const int layout = controls.layoutChoice == 4 ? 4 : 5;
    if (!write(kSaveSection, kTypeKey, layout == 4 ? "4" : "5")) {
        return SaveOutcome::writeFailed;
    }
    state.setPackageLayout(layout);

    const JobPacing& pacing = controls.pacing;
    // Each number is written in decimal; a 60000 ms block wait becomes "60000".
    for (const auto& [key, value] :
         {std::pair{kPaceKey, pacing.paceMs}, std::pair{kBlockFailuresKey, pacing.blockFailures},
          std::pair{kBlockWaitKey, pacing.blockWaitMs}, std::pair{kBlockWaitsKey, pacing.blockWaits}}) {
        if (!write(kJobSection, key, std::to_string(value))) {
            return SaveOutcome::writeFailed;
        }
    }
    if (!write(kJobSection, kSplitKey, pacing.splitLongLists ? kCheckTicked : kCheckUnticked)) {
        return SaveOutcome::writeFailed;
    }

    messages.message(kSavedMessage, kNoticeCaption);
    return SaveOutcome::saved;
}

} // namespace fenwright::app
