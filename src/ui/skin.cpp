/*
 * Builds one application-wide style sheet from a few warm base colours, each passed through the
 * current HSV shift, and installs it on the running QApplication. adjustHsv stores the shift,
 * makes sure a single application-level event filter gives every combo box a list-style delegate,
 * and then sets the sheet. styleSheet and colour read the stored shift, so the sheet always
 * matches the last shift given. The filter is created once per process and is owned by the
 * application.
 */
#include "ui/skin.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QStyledItemDelegate>
#include <algorithm>

namespace fenwright::ui {

namespace {
// The base colours are warm; the start-up shift turns them into the program's usual cool blue.
constexpr int kBaseHue = 24;

// Gives every drop-down list, in whatever window, a list-style delegate: the menu-style one Qt uses by default
// ignores the style sheet's selection colours and draws the highlighted entry white on white.
class ComboListDelegates : public QObject {
public:
    using QObject::QObject;
    // Acts on Polish, which a widget receives before it is first shown, so combo boxes created
    // later in any window are covered too; a delegate that already is a QStyledItemDelegate (or
    // derives from one) is left in place.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            auto* combo = qobject_cast<QComboBox*>(watched);
            if (combo && !qobject_cast<QStyledItemDelegate*>(combo->itemDelegate())) {
                // The delegate is parented to the combo box, so it is deleted with it.
                combo->setItemDelegate(new QStyledItemDelegate(combo));
            }
        }
        // Returning false lets every event, Polish included, go on to its target; the filter only
        // adds a delegate and never swallows anything.
        return false;
    }
};

void giveDropDownsListDelegates(QApplication& app) {
    // The static pointer makes the install happen once per process, though adjustHsv runs on every
    // shift; without it each call would stack another filter on the application.
    static ComboListDelegates* filter = nullptr;
    if (filter == nullptr) {
        filter = new ComboListDelegates(&app);
        app.installEventFilter(filter);
    }
}
} // namespace

QColor Skin::shifted(const QColor& base, HsvShift shift) {
    const QColor hsv = base.toHsv();
    // Achromatic colours (greys, white, black) report hue -1, which is taken as 0 so the rotation
    // below starts from a valid angle.
    int hue = hsv.hsvHue() < 0 ? 0 : hsv.hsvHue();
    // The double modulo keeps negative shifts inside 0..359: hue 24 shifted by -30 gives (-6 % 360
    // + 360) % 360 = 354, and the start-up shift of 180 turns 24 into 204.
    hue = ((hue + shift.hue) % 360 + 360) % 360;
    // Percent becomes the 0..255 scale with integer division: the start-up -14 gives -3570 / 100 =
    // -35, so base saturation 22 drops to -13 and is clamped to 0.
    const int saturation = std::clamp(hsv.hsvSaturation() + shift.saturation * 255 / 100, 0, 255);
    // Same conversion for brightness: the start-up +10 adds 25, so value 240 becomes 265 and is
    // clamped to 255.
    const int value = std::clamp(hsv.value() + shift.brightness * 255 / 100, 0, 255);
    return QColor::fromHsv(hue, saturation, value, base.alpha());
}

// Base colours are given as raw HSV and shifted by the stored m_shift, so every colour in the
// sheet moves together.
QColor Skin::colour(int hue, int saturation, int value) const {
    return shifted(QColor::fromHsv(hue, saturation, value), m_shift);
}

void Skin::adjustHsv(HsvShift shift) {
    m_shift = shift;
    // Without a QApplication (none yet, or only a core or GUI application) the shift is still
    // stored for later styleSheet calls, but nothing is installed.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        giveDropDownsListDelegates(*app);
        app->setStyleSheet(styleSheet());
    }
}

QString Skin::styleSheet() const {
    const QString window = colour(kBaseHue, 22, 240).name();
    const QString panel = colour(kBaseHue, 12, 252).name();
    const QString buttonTop = colour(kBaseHue, 20, 255).name();
    const QString buttonBottom = colour(kBaseHue, 60, 228).name();
    const QString buttonHover = colour(kBaseHue, 90, 245).name();
    const QString border = colour(kBaseHue, 110, 175).name();
    const QString accent = colour(kBaseHue, 190, 205).name();
    const QString tabTop = colour(kBaseHue, 45, 250).name();
    // dark enough for white text on it
    const QString selection = colour(kBaseHue, 220, 105).name();
    // Placeholders map to the arg list in order: %1 window, %2 panel, %3 buttonTop, %4
    // buttonBottom, %5 buttonHover, %6 border, %7 accent, %8 tabTop, %9 selection; the
    // multi-argument arg replaces them in one pass. Each colour comes from name() as "#rrggbb", so
    // any alpha is dropped.
    return QStringLiteral(
               "QMainWindow, QDialog { background: %1; }"
               "QMenuBar { background: %3; border-bottom: 1px solid %6; }"
               "QMenuBar::item:selected, QMenu::item:selected { background: %9; color: white; }"
               "QMenu { background: %2; border: 1px solid %6; }"
               "QStatusBar { background: %3; border-top: 1px solid %6; }"
               "QTabWidget::pane { border: 1px solid %6; background: %2; top: -1px; }"
               "QTabBar::tab { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %8, stop:1 %4);"
               " border: 1px solid %6; padding: 4px 14px; margin-right: 2px; border-top-left-radius: 4px;"
               " border-top-right-radius: 4px; }"
               "QTabBar::tab:selected { background: %2; border-bottom-color: %2; }"
               "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %3, stop:1 %4);"
               " border: 1px solid %6; border-radius: 3px; padding: 3px 10px; min-height: 18px; }"
               "QPushButton:hover { background: %5; }"
               "QPushButton:pressed { background: %7; color: white; }"
               "QPushButton:disabled { color: #999999; background: %1; border-color: #bbbbbb; }"
               "QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QTableView {"
               " background: white; border: 1px solid %6; border-radius: 2px; }"
               "QTableView { selection-background-color: %7; gridline-color: %1; }"
               // the open list of a drop-down (drawn by a list-style delegate, given above): without its own
               // colours the highlighted entry is drawn blank
               "QComboBox QAbstractItemView { background: white; color: black; selection-background-color: %9;"
               " selection-color: white; outline: 0; }"

               "QComboBox { padding: 1px 18px 1px 4px; }"
               "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %3, stop:1 %4);"
               " border: none; border-right: 1px solid %6; border-bottom: 1px solid %6; padding: 3px; }"
               "QGroupBox { border: 1px solid %6; border-radius: 4px; margin-top: 9px; padding-top: 4px; }"
               "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; color: %7; }"
               "QSlider::groove:horizontal { height: 4px; background: %6; border-radius: 2px; }"
               "QSlider::handle:horizontal { background: %7; width: 10px; margin: -5px 0; border-radius: 5px; }"
               "QLabel#modeBanner { color: %7; }"
               "QFrame#bannerStrip { background: %2; border-bottom: 1px solid %6; }")
        .arg(window, panel, buttonTop, buttonBottom, buttonHover, border, accent, tabTop, selection);
}

} // namespace fenwright::ui
