/*
 * Paints a header strip of numbered items itself: a gradient background with a right-aligned
 * title, then rounded highlights, icons and captions, then separator lines. Item positions come
 * from the item width, a fixed gap and the separators before each item. Mouse tracking drives
 * hover, press and selection state, each of which triggers a repaint. A left-button release over
 * an item selects it, and the click handler runs only if the selection changed.
 */
#include "ui/function_bar.h"

#include "ui/qt_text.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <utility>

namespace fenwright::ui {

namespace {
// Used both between neighbouring items and as the extra width each separator inserts.
constexpr int kGap = 5;
constexpr int kTop = 3;
constexpr int kIconSize = 32;
} // namespace

FunctionBar::FunctionBar(QWidget* parent) : QWidget(parent) {
    // Tracking delivers move events with no button held, so the hover highlight follows the
    // pointer.
    setMouseTracking(true);
    // The bar paints every pixel itself; the skin must not draw beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("functionBar"));
}

void FunctionBar::attach(int itemWidth, int itemHeight, QColor firstColour, QColor secondColour) {
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_firstColour = firstColour;
    m_secondColour = secondColour;
    redraw();
}

void FunctionBar::setClickHandler(ClickHandler handler) {
    m_clickHandler = std::move(handler);
}

void FunctionBar::addItem(const QPixmap& icon, const QString& caption) {
    m_items.push_back({icon, caption});
    redraw();
}

void FunctionBar::addSeparator(int position) {
    m_separators.push_back(position);
    redraw();
}

void FunctionBar::redraw() {
    update();
}

QString FunctionBar::caption(int number) const {
    // Numbers outside 1 to itemCount give an empty caption.
    return number >= 1 && number <= itemCount() ? m_items[number - 1].caption : QString();
}

void FunctionBar::setSelectedItem(int number) {
    // An out-of-range number clears the selection to 0.
    m_selected = number >= 1 && number <= itemCount() ? number : 0;
    update();
}

int FunctionBar::separatorsBefore(int index) const {
    // A separator added with position p sits after item p, which is zero-based index p, so it
    // pushes that item and every later one right.
    return static_cast<int>(std::count_if(m_separators.begin(), m_separators.end(), [&](int p) { return p <= index; }));
}

QRect FunctionBar::itemRect(int number) const {
    const int index = number - 1;
    // With width 65 and a separator at 2, item 3 (index 2) starts at 2 × 70 + 5 = 145. Item 2 ends
    // at 134, and separatorX(2) = 142 falls inside that widened gap.
    const int left = index * (m_itemWidth + kGap) + separatorsBefore(index) * kGap;
    return {left, kTop, m_itemWidth, m_itemHeight};
}

int FunctionBar::separatorX(int position) const {
    return position * m_itemWidth + position * kGap + 2;
}

int FunctionBar::itemAt(int x) const {
    for (int number = 1; number <= itemCount(); ++number) {
        const QRect rect = itemRect(number);
        // Only x is tested, so a point in a gap between items yields 0.
        if (x >= rect.left() && x <= rect.right()) {
            return number;
        }
    }
    return 0;
}

void FunctionBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The background goes first, and the separators go last so they lie over the item highlights.
    drawBackground(painter);
    for (int number = 1; number <= itemCount(); ++number) {
        drawItem(painter, number);
    }
    for (int position : m_separators) {
        drawSeparator(painter, position);
    }
}

void FunctionBar::drawBackground(QPainter& painter) const {
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, m_secondColour.lighter(135));
    gradient.setColorAt(1, m_secondColour.darker(115));
    painter.fillRect(rect(), gradient);
    painter.setPen(m_firstColour);
    QFont title = font();
    title.setPixelSize(22);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(rect().adjusted(0, 0, -16, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Fenwright"));
}

void FunctionBar::drawItem(QPainter& painter, int number) const {
    const QRect rect = itemRect(number);
    QColor highlight = m_firstColour;
    int alpha = 0;
    // Pressed outranks selected, which outranks hovered, with fill alpha 120, 85 or 50; the border
    // is 60 more opaque than the fill.
    if (number == m_pressed) {
        alpha = 120;
    } else if (number == m_selected) {
        alpha = 85;
    } else if (number == m_hovered) {
        alpha = 50;
    }
    if (alpha > 0) {
        QPainterPath path;
        // The half-pixel inset puts the one-pixel border on pixel centres, so it stays crisp
        // inside the item's rectangle.
        path.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        highlight.setAlpha(alpha);
        painter.fillPath(path, highlight);
        QColor border = m_firstColour;
        border.setAlpha(alpha + 60);
        painter.setPen(border);
        painter.drawPath(path);
    }
    const Item& item = m_items[number - 1];
    // A pressed item's icon and caption move down and right by one pixel.
    const int shift = number == m_pressed ? 1 : 0;
    // The icon is centred across the item and sits 4 pixels below its top; at width 65 it starts
    // 16 pixels in.
    const QRect iconRect(rect.left() + (rect.width() - kIconSize) / 2 + shift, rect.top() + 4 + shift, kIconSize,
                         kIconSize);
    painter.drawPixmap(iconRect, item.icon);
    // "宋体" 12 point where it is installed (SimSun is its other name), else a CJK face of the desktop.
    QFont captionFont;
    captionFont.setFamilies({u8q(u8"宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    captionFont.setPointSize(12);
    painter.setFont(captionFont);
    painter.setPen(m_firstColour);
    // The caption gets an 18-pixel strip that ends just above the item's bottom edge.
    const QRect textRect(rect.left() + shift, rect.bottom() - 19 + shift, rect.width(), 18);
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter, item.caption);
}

void FunctionBar::drawSeparator(QPainter& painter, int position) const {
    const int x = separatorX(position);
    // Antialiasing is turned off so the two one-pixel lines land on whole pixels, then restored
    // for whatever is painted next.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(0, 0, 0, 80));
    painter.drawLine(x, 4, x, m_itemHeight);
    painter.setPen(QColor(128, 128, 128, 220));
    painter.drawLine(x + 1, 4, x + 1, m_itemHeight);
    painter.setRenderHint(QPainter::Antialiasing, true);
}

void FunctionBar::mouseMoveEvent(QMouseEvent* event) {
    const int number = itemAt(event->position().toPoint().x());
    if (number != m_hovered) {
        m_hovered = number;
        update();
    }
}

void FunctionBar::leaveEvent(QEvent*) {
    m_hovered = 0;
    update();
}

void FunctionBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Records the item under the press, or 0 in a gap, for the pressed highlight.
    m_pressed = itemAt(event->position().toPoint().x());
    update();
}

void FunctionBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The release picks the item under the pointer now, which need not be the one pressed. A
    // release in a gap only clears the pressed highlight.
    m_pressed = 0;
    const int number = itemAt(event->position().toPoint().x());
    if (number == 0) {
        update();
        return;
    }
    const int previous = m_selected;
    m_selected = number;
    update();
    // Clicking the item that is already selected repaints but does not call the handler.
    if (previous != number && m_clickHandler) {
        m_clickHandler(number);
    }
}

} // namespace fenwright::ui
