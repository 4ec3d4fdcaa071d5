/*
 * Keeps a QLineEdit and the core AddressBox in step. Each user edit goes to the box as GBK, and
 * after a left press or a focus loss, which the box may answer by changing its text, the box text
 * is shown again.
 */
#include "ui/address_edit.h"

#include "itemlist/address_box.h"
#include "ui/qt_text.h"

#include <QMouseEvent>

namespace fenwright::ui {

AddressEdit::AddressEdit(itemlist::AddressBox& box, QWidget* parent) : QLineEdit(parent), m_box(box) {
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { m_box.setText(toGbk(text)); });
    showBoxText();
}

void AddressEdit::showBoxText() {
    const QString text = toQString(m_box.text());
    // Skipped when the text is unchanged, so the cursor and selection are left alone; setText does
    // not emit textEdited, so nothing echoes back to the box.
    if (text != this->text()) {
        setText(text);
    }
}

void AddressEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_box.onMousePress();
        showBoxText();
    }
    QLineEdit::mousePressEvent(event);
}

void AddressEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        selectAll();
    }
}

void AddressEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit doubleClicked();
    }
}

void AddressEdit::focusOutEvent(QFocusEvent* event) {
    m_box.onFocusLost();
    showBoxText();
    QLineEdit::focusOutEvent(event);
}

} // namespace fenwright::ui
