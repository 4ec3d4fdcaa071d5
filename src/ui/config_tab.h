#pragma once

#include "app/settings_state.h"
#include "ui/app_context.h"

#include <QWidget>
#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace fenwright::ui {

class PacingGroup;

// The "配置" tab: one inner tab "宝贝采集设置" with the four groups of settings controls and "保存配置".
// Every control writes its change straight into the core SettingsState, which the collection reads live;
// loadSettings shows up here through the state's observer.
class ConfigTab : public QWidget {
    Q_OBJECT
public:
    ConfigTab(AppContext& context, QWidget* parent = nullptr);
    ~ConfigTab() override;

    QCheckBox* checkBox(app::CheckBox box) const { return m_checks[static_cast<std::size_t>(box)]; }
    QComboBox* failureBox() const { return m_failure; }
    QRadioButton* hyperlinkButton(int mode) const { return m_hyperlink[mode - 1]; }
    QLineEdit* replacementBox() const { return m_replacement; }
    QLineEdit* savePathBox() const { return m_savePath; }
    QRadioButton* layoutButton(int layout) const { return layout == 4 ? m_layout4 : m_layout5; }
    QPushButton* saveButton() const { return m_save; }
    PacingGroup* pacingGroup() const { return m_pacing; }

    // Shows the state's controls (after loadSettings).
    void showControls(const app::SettingsControls& controls);

private:
    QWidget* buildPictureGroup();
    QWidget* buildHyperlinkGroup();
    QWidget* buildSpecialGroup();
    QWidget* buildOutputGroup();
    QCheckBox* addCheck(app::CheckBox box, const QString& caption, QWidget* parent);
    void save();

    AppContext& m_context;
    int m_observerId = 0;
    bool m_showing = false;
    std::array<QCheckBox*, app::kCheckBoxCount> m_checks{};
    QComboBox* m_failure = nullptr;
    std::array<QRadioButton*, 3> m_hyperlink{};
    QButtonGroup* m_hyperlinkGroup = nullptr;
    QLineEdit* m_replacement = nullptr;
    QLineEdit* m_savePath = nullptr;
    QRadioButton* m_layout4 = nullptr;
    QRadioButton* m_layout5 = nullptr;
    QPushButton* m_save = nullptr;
    PacingGroup* m_pacing = nullptr;
};

} // namespace fenwright::ui
