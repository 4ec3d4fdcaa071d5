#include "app/settings_state.h"

#include <algorithm>
#include <utility>

namespace fenwright::app {

namespace {

constexpr std::array<std::string_view, kCheckBoxCount> kCheckBoxKeys = {"download", "zly",  "xsby", "bmby", "qccx",
                                                                        "zdyzbb",   "sssx", "zhj",  "sjmx", "zdsj"};

std::size_t indexOf(CheckBox box) {
    return static_cast<std::size_t>(box);
}

} // namespace

std::string_view checkBoxKey(CheckBox box) {
    return kCheckBoxKeys[indexOf(box)];
}

bool SettingsState::isChecked(CheckBox box) const {
    std::lock_guard lock(m_mutex);
    return m_controls.checked[indexOf(box)];
}

void SettingsState::setChecked(CheckBox box, bool checked) {
    std::lock_guard lock(m_mutex);
    m_controls.checked[indexOf(box)] = checked;
}

int SettingsState::failureSelection() const {
    std::lock_guard lock(m_mutex);
    return m_controls.failureSelection;
}

void SettingsState::setFailureSelection(int selection) {
    std::lock_guard lock(m_mutex);
    m_controls.failureSelection = (selection >= 1 && selection <= 3) ? selection : 0;
}

int SettingsState::hyperlinkMode() const {
    std::lock_guard lock(m_mutex);
    return m_controls.hyperlinkMode;
}

void SettingsState::setHyperlinkMode(int mode) {
    std::lock_guard lock(m_mutex);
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

int SettingsState::layoutChoice() const {
    std::lock_guard lock(m_mutex);
    return m_controls.layoutChoice;
}

void SettingsState::setLayoutChoice(int layout) {
    std::lock_guard lock(m_mutex);
    m_controls.layoutChoice = layout == 4 ? 4 : 5;
}

SettingsControls SettingsState::controls() const {
    std::lock_guard lock(m_mutex);
    return m_controls;
}

SettingsSnapshot SettingsState::snapshot() const {
    std::lock_guard lock(m_mutex);
    return {m_controls, m_downloadDescImages, m_failureMode, m_packageLayout};
}

bool SettingsState::downloadDescImages() const {
    std::lock_guard lock(m_mutex);
    return m_downloadDescImages;
}

int SettingsState::failureMode() const {
    std::lock_guard lock(m_mutex);
    return m_failureMode;
}

int SettingsState::packageLayout() const {
    std::lock_guard lock(m_mutex);
    return m_packageLayout;
}

int SettingsState::addObserver(Observer observer) {
    std::lock_guard lock(m_observerMutex);
    m_observers.emplace_back(m_nextObserverId, std::move(observer));
    return m_nextObserverId++;
}

void SettingsState::removeObserver(int id) {
    std::lock_guard lock(m_observerMutex);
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

void SettingsState::setFailureMode(int mode) {
    std::lock_guard lock(m_mutex);
    m_failureMode = mode;
}

void SettingsState::setPackageLayout(int layout) {
    std::lock_guard lock(m_mutex);
    m_packageLayout = layout;
}

void SettingsState::notifyObservers() {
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
