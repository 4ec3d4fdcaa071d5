#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace fenwright::ui {

// The row of large drawn buttons across the header strip. Items are numbered from 1; releasing the mouse
// over an item selects it and calls the click handler only when that item was not selected already.
class FunctionBar : public QWidget {
    Q_OBJECT
public:
    using ClickHandler = std::function<void(int)>;

    explicit FunctionBar(QWidget* parent = nullptr);

    void attach(int itemWidth, int itemHeight, QColor firstColour, QColor secondColour);
    void setClickHandler(ClickHandler handler);
    void addItem(const QPixmap& icon, const QString& caption);
    // A vertical line after the item with this number.
    void addSeparator(int position);
    // Marks the whole bar for drawing again (window activated or deactivated).
    void redraw();

    int itemCount() const { return static_cast<int>(m_items.size()); }
    QString caption(int number) const;
    int selectedItem() const { return m_selected; }
    // Moves the highlight without calling the click handler (the mode changed from the menu).
    void setSelectedItem(int number);
    int hoveredItem() const { return m_hovered; }
    int pressedItem() const { return m_pressed; }
    // The item whose horizontal extent holds x, or 0.
    int itemAt(int x) const;
    QRect itemRect(int number) const;
    // Where the separator after item n is drawn.
    int separatorX(int position) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Item {
        QPixmap icon;
        QString caption;
    };
    void drawBackground(QPainter& painter) const;
    void drawItem(QPainter& painter, int number) const;
    void drawSeparator(QPainter& painter, int position) const;
    int separatorsBefore(int index) const;

    int m_itemWidth = 65;
    int m_itemHeight = 58;
    QColor m_firstColour = Qt::white;
    QColor m_secondColour{179, 71, 24};
    std::vector<Item> m_items;
    std::vector<int> m_separators;
    int m_hovered = 0;
    int m_pressed = 0;
    int m_selected = 0;
    ClickHandler m_clickHandler;
};

} // namespace fenwright::ui
