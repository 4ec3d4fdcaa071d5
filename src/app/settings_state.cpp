/*
 * Guards the tab's controls and the three application-wide values with one mutex, and the observer
 * list with another. Each accessor locks for a single read or write and works on copies. So
 * controls and snapshot return values taken at one instant, while two separate getter calls may
 * fall on either side of another thread's change. The setters of the application-wide values are
 * private, reached only through loadSettings and saveSettings.
 */
#include "app/settings_state.h"

#include <algorithm>
#include <utility>

namespace fenwright::app {

bool SettingsState::isChecked(CheckBox box) const {
    std::lock_guard lock(m_mutex);
    return m_controls.checks.isChecked(box);
}

void SettingsState::setChecked(CheckBox box, bool checked) {
    std::lock_guard lock(m_mutex);
    m_controls.checks.setChecked(box, checked);
}

FailureMode SettingsState::failureSelection() const {
    std::lock_guard lock(m_mutex);
    return m_controls.failureSelection;
}

void SettingsState::setFailureSelection(FailureMode selection) {
    std::lock_guard lock(m_mutex);
    m_controls.failureSelection = selection;
}

int SettingsState::hyperlinkMode() const {
    std::lock_guard lock(m_mutex);
    return m_controls.hyperlinkMode;
}

void SettingsState::setHyperlinkMode(int mode) {
    std::lock_guard lock(m_mutex);
    // Out-of-range modes become 0, meaning none ticked; for example 7 is stored as 0.
    m_controls.hyperlinkMode = (mode >= 1 && mode <= 3) ? mode : 0;
}

std::string SettingsState::replacementLink() const {
    std::lock_guard lock(m_mutex);
    return m_controls.replacementLink;
}

void SettingsState::setReplacementLink(std::string text) {
    std::lock_guard lock(m_mutex);
    m_controls.replacementLink = std::move(text);
}

std::string SettingsState::savePath() const {
    std::lock_guard lock(m_mutex);
    return m_controls.savePath;
}

void SettingsState::setSavePath(std::string text) {
    std::lock_guard lock(m_mutex);
    m_controls.savePath = std::move(text);
}

JobPacing SettingsState::pacing() const {
    std::lock_guard lock(m_mutex);
    return m_controls.pacing;
}

void SettingsState::setPacing(const JobPacing& pacing) {
    std::lock_guard lock(m_mutex);
    m_controls.pacing = pacing;
}

int SettingsState::layoutChoice() const {
    std::lock_guard lock(m_mutex);
    return m_controls.layoutChoice;
}

void SettingsState::setLayoutChoice(int layout) {
    std::lock_guard lock(m_mutex);
    // Any value other than 4, for example 3, is stored as 5.
    m_controls.layoutChoice = layout == 4 ? 4 : 5;
}

SettingsControls SettingsState::controls() const {
    std::lock_guard lock(m_mutex);
    return m_controls;
}

// All four values are taken under one lock. A job therefore never pairs controls from before a
// load with a failure mode from after it.
SettingsSnapshot SettingsState::snapshot() const {
    std::lock_guard lock(m_mutex);
    return {m_controls, m_downloadDescImages, m_failureMode, m_packageLayout};
}

bool SettingsState::downloadDescImages() const {
    std::lock_guard lock(m_mutex);
    return m_downloadDescImages;
}

FailureMode SettingsState::failureMode() const {
    std::lock_guard lock(m_mutex);
    return m_failureMode;
}

int SettingsState::packageLayout() const {
    std::lock_guard lock(m_mutex);
    return m_packageLayout;
}

int SettingsState::addObserver(Observer observer) {
    std::lock_guard lock(m_observerMutex);
    // Ids count up from 1, one per addition, and the id is returned to the caller for
    // removeObserver.
    m_observers.emplace_back(m_nextObserverId, std::move(observer));
    return m_nextObserverId++;
}

void SettingsState::removeObserver(int id) {
    std::lock_guard lock(m_observerMutex);
    // An unknown id, or one already removed, does nothing.
    std::erase_if(m_observers, [id](const auto& entry) { return entry.first == id; });
}

void SettingsState::setControls(const SettingsControls& controls) {
    std::lock_guard lock(m_mutex);
    m_controls = controls;
}

void SettingsState::setDownloadDescImages(bool download) {
    std::lock_guard lock(m_mutex);
    m_downloadDescImages = download;
}

void SettingsState::setFailureMode(FailureMode mode) {
    std::lock_guard lock(m_mutex);
    m_failureMode = mode;
}

void SettingsState::setPackageLayout(int layout) {
    std::lock_guard lock(m_mutex);
    m_packageLayout = layout;
}

void SettingsState::notifyObservers() {
    // The observers are copied under the observer lock, so an observer added or removed during a
    // notification takes effect from the next call.
    std::vector<Observer> observers;
    {
        std::lock_guard lock(m_observerMutex);
        for (const auto& entry : m_observers) {
            observers.push_back(entry.second);
        }
    }
    // Called outside the locks, so an observer may read the state or remove itself.
    const SettingsControls snapshot = controls();
    for (const auto& observer : observers) {
        observer(snapshot);
    }
}

} // namespace fenwright::app
