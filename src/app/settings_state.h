#pragma once

#include "app/check_boxes.h"
#include "app/failure_mode.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fenwright::app {

class ProfileFile;
class SettingsMessages;
enum class SaveOutcome;

// How a collection job paces itself and treats a block (section [JOB]).
struct JobPacing {
    int paceMs = 0;          // each worker's pause between items, give or take a quarter; 0: none
    int blockFailures = 5;   // consecutive items failed on a quick answer that count as a block
    int blockWaitMs = 60000; // the command line's first wait after a block; each further one doubles (at most 16x)
    int blockWaits = 6;      // waits before the command line gives up
    // "超过1000个宝贝时自动分包": a longer list goes into consecutive packages of at most 1000 items
    bool splitLongLists = false;

    bool operator==(const JobPacing&) const = default;
};

// One consistent copy of the configuration tab's controls.
struct SettingsControls {
    CheckBoxes checks;
    FailureMode failureSelection = FailureMode::none; // the item the "fall" drop-down shows, none for no item
    int hyperlinkMode = 0; // the "qcl" radio group: 0 none ticked, 1 keep, 2 remove, 3 replace
    std::string replacementLink;
    std::string savePath;
    int layoutChoice = 5; // the "type" radio group: 4 for 4.X, 5 for 5.X
    JobPacing pacing;

    bool isChecked(CheckBox box) const { return checks.isChecked(box); }
};

// The controls and the three application-wide values in one copy taken under one lock: what a job starts with.
struct SettingsSnapshot {
    SettingsControls controls;
    bool downloadDescImages = true;
    FailureMode failureMode = FailureMode::none;
    int packageLayout = 5;
};

// The live settings: the controls of the configuration tab, which the user-interface thread changes while other
// threads read them (a collection job takes one snapshot when it starts), and three application-wide values that
// only loadSettings and saveSettings change. Every getter returns a copy taken under the lock.
class SettingsState {
public:
    using Observer = std::function<void(const SettingsControls&)>;

    bool isChecked(CheckBox box) const;
    void setChecked(CheckBox box, bool checked);
    FailureMode failureSelection() const;
    void setFailureSelection(FailureMode selection);
    int hyperlinkMode() const;
    void setHyperlinkMode(int mode);
    std::string replacementLink() const;
    void setReplacementLink(std::string text);
    std::string savePath() const;
    void setSavePath(std::string text);
    int layoutChoice() const;
    void setLayoutChoice(int layout);
    JobPacing pacing() const;
    void setPacing(const JobPacing& pacing);
    SettingsControls controls() const;
    SettingsSnapshot snapshot() const;

    bool downloadDescImages() const;
    FailureMode failureMode() const; // none before any valid value
    int packageLayout() const;

    // Called, on the thread that loads, after loadSettings has changed the controls; returns an id for removal.
    int addObserver(Observer observer);
    void removeObserver(int id);

private:
    friend void loadSettings(ProfileFile& file, SettingsState& state);
    friend SaveOutcome saveSettings(ProfileFile& file, SettingsState& state, SettingsMessages& messages);

    void setControls(const SettingsControls& controls);
    void setDownloadDescImages(bool download);
    void setFailureMode(FailureMode mode);
    void setPackageLayout(int layout);
    void notifyObservers();

    mutable std::mutex m_mutex;
    SettingsControls m_controls;
    bool m_downloadDescImages = true;
    FailureMode m_failureMode = FailureMode::none;
    int m_packageLayout = 5;

    std::mutex m_observerMutex;
    std::vector<std::pair<int, Observer>> m_observers;
    int m_nextObserverId = 1;
};

} // namespace fenwright::app
