#pragma once

#include "ui/skin.h"

#include <QWidget>

class QSlider;

namespace fenwright::ui {

// The three sliders at the right of the main window. Releasing one applies hue = position - 181,
// saturation and brightness = position - 101, with the values of the sliders not moved yet at 0.
// Nothing is saved between runs.
class ColourSliders : public QWidget {
    Q_OBJECT
public:
    ColourSliders(Skin& skin, QWidget* parent = nullptr);

    QSlider* hueSlider() const { return m_hue; }
    QSlider* saturationSlider() const { return m_saturation; }
    QSlider* brightnessSlider() const { return m_brightness; }
    HsvShift values() const { return m_values; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSlider* addSlider(const QString& caption, int maximum, int start, int row);
    void onReleased(const QSlider* slider);

    Skin& m_skin;
    HsvShift m_values;
    QSlider* m_hue = nullptr;
    QSlider* m_saturation = nullptr;
    QSlider* m_brightness = nullptr;
};

} // namespace fenwright::ui
