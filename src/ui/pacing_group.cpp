/*
 * Builds the pacing group and keeps it in step with SettingsState in both directions. showPacing
 * writes a JobPacing into the widgets with m_showing set. store is connected to each widget's
 * change signal; it reads all three widgets back into a copy of the current pacing and saves that
 * copy.
 */
#include "ui/pacing_group.h"

#include "ui/qt_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace fenwright::ui {

PacingGroup::PacingGroup(app::SettingsState& settings, QWidget* parent)
    : QGroupBox(u8q(u8"采集节奏"), parent), m_settings(settings) {
    // one setting a line, so the page stays as narrow as its other groups
    auto* rows = new QVBoxLayout(this);
    auto* paceRow = new QHBoxLayout;
    paceRow->addWidget(new QLabel(u8q(u8"每个线程两个宝贝之间停顿（毫秒，0为不停顿，上下浮动四分之一）："), this));
    m_pace = new QSpinBox(this);
    m_pace->setRange(0, 3600000);
    m_pace->setSingleStep(500);
    paceRow->addWidget(m_pace);
    paceRow->addStretch(1);
    rows->addLayout(paceRow);
    auto* blockRow = new QHBoxLayout;
    blockRow->addWidget(new QLabel(u8q(u8"连续很快失败几个宝贝视为访问受限："), this));
    m_blockFailures = new QSpinBox(this);
    m_blockFailures->setRange(1, 1000);
    blockRow->addWidget(m_blockFailures);
    blockRow->addStretch(1);
    rows->addLayout(blockRow);
    m_split = new QCheckBox(u8q(u8"超过1000个宝贝时自动分包"), this);
    m_split->setObjectName(QStringLiteral("splitLongLists"));
    rows->addWidget(m_split);
    showPacing(m_settings.pacing());
    connect(m_pace, &QSpinBox::valueChanged, this, &PacingGroup::store);
    connect(m_blockFailures, &QSpinBox::valueChanged, this, &PacingGroup::store);
    connect(m_split, &QCheckBox::toggled, this, &PacingGroup::store);
}

void PacingGroup::showPacing(const app::JobPacing& pacing) {
    // Setting widgets one by one fires their change signals; with this flag up, store returns at
    // once instead of saving a mix of new and old values after the first widget changes.
    m_showing = true;
    m_pace->setValue(pacing.paceMs);
    m_blockFailures->setValue(pacing.blockFailures);
    m_split->setChecked(pacing.splitLongLists);
    m_showing = false;
}

void PacingGroup::store() {
    if (m_showing) {
        return;
    }
    // Starting from the stored pacing keeps any of its fields that this group has no widget for.
    app::JobPacing pacing = m_settings.pacing();
    pacing.paceMs = m_pace->value();
    pacing.blockFailures = m_blockFailures->value();
    pacing.splitLongLists = m_split->isChecked();
    m_settings.setPacing(pacing);
}

} // namespace fenwright::ui
