#pragma once

#include "app/settings_state.h"

#include <QGroupBox>

class QCheckBox;
class QSpinBox;

namespace fenwright::ui {

// "采集节奏": the pause between the items of each worker, how many quick failures in a row count as a block, and
// whether a list of more than 1000 items is collected into several packages.
// Changes go straight into the settings, which the next job reads; "保存配置" stores them in [JOB].
class PacingGroup : public QGroupBox {
    Q_OBJECT
public:
    PacingGroup(app::SettingsState& settings, QWidget* parent = nullptr);

    QSpinBox* paceBox() const { return m_pace; }
    QSpinBox* blockFailuresBox() const { return m_blockFailures; }
    QCheckBox* splitBox() const { return m_split; }
    // Shows the settings' values without writing them back.
    void showPacing(const app::JobPacing& pacing);

private:
    void store();

    app::SettingsState& m_settings;
    QSpinBox* m_pace = nullptr;
    QSpinBox* m_blockFailures = nullptr;
    QCheckBox* m_split = nullptr;
    bool m_showing = false;
};

} // namespace fenwright::ui
