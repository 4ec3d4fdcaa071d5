/*
 * Reads options/options.ini into a copy of the tab's controls and into the three application-wide
 * values, then installs them and tells the observers. Each key falls back on its own: a missing or
 * malformed value takes a default rather than failing the load. The controls are installed before
 * the application-wide values, and the observers are called last.
 */
#include "app/profile_file.h"
#include "app/settings_io.h"
#include "app/settings_keys.h"

#include <algorithm>
#include <string>

namespace fenwright::app {

namespace {

// "1", "2" or "3" as a number, 0 for any other text.
int smallChoice(const std::string& value) {
    if (value == "1" || value == "2" || value == "3") {
        return value[0] - '0';
    }
    return 0;
}

// A whole number from 0 to `most`; `fallback` for any other text.
int boundedNumber(const std::string& value, int fallback, int most) {
    // Nine digits at most keep std::stoi inside int, so it cannot throw here. For example "0500"
    // gives 500, while "-1" and "1e3" give the fallback.
    if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos) {
        return fallback;
    }
    const int number = std::stoi(value);
    return number <= most ? number : fallback;
}

// Older files hold the box's hint as the value, sometimes with a folder pasted after it: the hint alone means
// "not set", a folder after it is what the user meant.
std::string savePathSetting(std::string value) {
    if (value.starts_with(kSavePathHint)) {
        value.erase(0, kSavePathHint.size());
        // Spaces after the hint are dropped too, so the hint followed only by spaces gives an
        // empty path.
        const std::size_t start = value.find_first_not_of(' ');
        value.erase(0, start == std::string::npos ? value.size() : start);
    }
    return value;
}

JobPacing loadPacing(ProfileFile& file) {
    const JobPacing defaults;
    const auto read = [&file](std::string_view key) { return file.readString(kJobSection, key, ""); };
    JobPacing pacing;
    pacing.paceMs = boundedNumber(read(kPaceKey), defaults.paceMs, 3600000);
    // A stored "0" would allow no failures before a block, so it is raised to 1.
    pacing.blockFailures = std::max(1, boundedNumber(read(kBlockFailuresKey), defaults.blockFailures, 1000));
    pacing.blockWaitMs = boundedNumber(read(kBlockWaitKey), defaults.blockWaitMs, 3600000);
    pacing.blockWaits = boundedNumber(read(kBlockWaitsKey), defaults.blockWaits, 100);
    // Only "1" ticks the split box; "2", a missing key or any other text leave it unticked.
    pacing.splitLongLists = read(kSplitKey) == kCheckTicked;
    return pacing;
}

} // namespace

void loadSettings(ProfileFile& file, SettingsState& state) {
    SettingsControls controls = state.controls();
    FailureMode failureMode = state.failureMode();

    // A missing key ticks the download box. Any text other than the ticked text unticks it,
    // including the unticked one.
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
    // A missing qcl selects button 2.
    const int hyperlinkChoice = hyperlink.empty() ? 2 : smallChoice(hyperlink);
    if (hyperlinkChoice != 0) {
        controls.hyperlinkMode = hyperlinkChoice;
    }

    controls.replacementLink = file.readString(kPictureSection, kReplacementKey, "");
    controls.savePath = savePathSetting(file.readString(kPictureSection, kSavePathKey, ""));

    for (const CheckBox box : kOptionCheckBoxes) {
        const std::string value = file.readString(kPictureSection, checkBoxKey(box), "");
        // Any nonempty value other than "2" ticks a box, so both "1" and stray text tick it.
        controls.checks.setChecked(box, !value.empty() && value != kCheckUnticked);
    }

    controls.layoutChoice = file.readString(kSaveSection, kTypeKey, "") == "4" ? 4 : 5;
    controls.pacing = loadPacing(file);

    state.setControls(controls);
    state.setDownloadDescImages(download);
    state.setFailureMode(failureMode);
    state.setPackageLayout(controls.layoutChoice);
    state.notifyObservers();
}

} // namespace fenwright::app
