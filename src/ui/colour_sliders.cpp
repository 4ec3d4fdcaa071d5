/*
 * Three sliders whose positions, less fixed offsets, become the hue, saturation and brightness
 * shift handed to the skin. Each slider has this widget as its event filter. A left-button release
 * on any of them updates only that slider's part of m_values, then passes the whole shift to
 * Skin::adjustHsv. A value changed without a release, for example by keyboard, is not applied.
 */
#include "ui/colour_sliders.h"

#include "ui/qt_text.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>

namespace fenwright::ui {

namespace {
// Hue positions 1 to 361, minus 181, give -180 to 180, and the starting position 181 gives 0.
constexpr int kHueOffset = 181;
// Positions 1 to 201, minus 101, give -100 to 100, and the starting position 101 gives 0.
constexpr int kLevelOffset = 101;
} // namespace

ColourSliders::ColourSliders(Skin& skin, QWidget* parent) : QWidget(parent), m_skin(skin) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setVerticalSpacing(2);
    m_hue = addSlider(u8q(u8"色调"), 361, kHueOffset, 0);
    m_saturation = addSlider(u8q(u8"饱和度"), 201, kLevelOffset, 1);
    m_brightness = addSlider(u8q(u8"亮度"), 201, kLevelOffset, 2);
}

QSlider* ColourSliders::addSlider(const QString& caption, int maximum, int start, int row) {
    // The layout is the QGridLayout set up in the constructor, so addSlider may only run after it
    // exists.
    auto* layout = static_cast<QGridLayout*>(this->layout());
    layout->addWidget(new QLabel(caption, this), row, 0);
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setRange(1, maximum);
    slider->setValue(start);
    layout->addWidget(slider, row, 1);
    // Any release counts, also after a click on the groove, which moves the slider without dragging it.
    slider->installEventFilter(this);
    return slider;
}

bool ColourSliders::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The slider tracks the pointer, so its value is final before it sees the release.
        onReleased(qobject_cast<QSlider*>(watched));
    }
    // The release still goes on to the slider, so the filter only watches and never consumes the
    // event.
    return QWidget::eventFilter(watched, event);
}

// Each slider updates only its own part. For example, releasing hue at 200 sets hue to 19 and
// keeps the other two parts as they were.
void ColourSliders::onReleased(const QSlider* slider) {
    if (slider == m_hue) {
        m_values.hue = slider->value() - kHueOffset;
    } else if (slider == m_saturation) {
        m_values.saturation = slider->value() - kLevelOffset;
    } else if (slider == m_brightness) {
        m_values.brightness = slider->value() - kLevelOffset;
    }
    m_skin.adjustHsv(m_values);
}

} // namespace fenwright::ui
