#pragma once

#include <QLineEdit>

namespace fenwright::itemlist {
class AddressBox;
}

namespace fenwright::ui {

// The address box on the "采集" tab: shows the core AddressBox and forwards its mouse and focus events,
// so a press empties a hint, a release selects everything and leaving an empty box brings the hint back.
class AddressEdit : public QLineEdit {
    Q_OBJECT
public:
    AddressEdit(itemlist::AddressBox& box, QWidget* parent = nullptr);

    // Shows what the core box holds now (after a mode switch or the multi-address window).
    void showBoxText();

signals:
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    itemlist::AddressBox& m_box;
};

} // namespace fenwright::ui
