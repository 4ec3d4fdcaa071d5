#pragma once

#include <QColor>
#include <QString>

namespace fenwright::ui {

// A shift of the skin's colours: hue in degrees, saturation and brightness in percent of the full range.
struct HsvShift {
    int hue = 0;
    int saturation = 0;
    int brightness = 0;

    bool operator==(const HsvShift&) const = default;
};

// The program's own look: one style sheet for every window, built from a few base colours that the colour
// sliders shift. The header strip draws itself and is left out.
class Skin {
public:
    static constexpr HsvShift kStartupShift{180, -14, 10};

    // Shifts the base colours and gives the style sheet to the whole application.
    void adjustHsv(HsvShift shift);
    HsvShift shift() const { return m_shift; }
    QString styleSheet() const;

    // A base colour with the shift applied; values beyond the range are bounded.
    static QColor shifted(const QColor& base, HsvShift shift);

private:
    QColor colour(int hue, int saturation, int value) const;

    HsvShift m_shift;
};

} // namespace fenwright::ui
