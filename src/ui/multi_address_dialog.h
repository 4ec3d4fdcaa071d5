/*
 * Declares the window that edits the pasted addresses of an AddressBox. It keeps a reference to
 * that box for save(), so the box has to outlive the dialog; the widget getters give outside code
 * access to the controls.
 */
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace fenwright::itemlist {
class AddressBox;
}

namespace fenwright::ui {

// "请按照提示输入": one address per line; "确定保存" stores the lines as `pastedAddresses`.
class MultiAddressDialog : public QDialog {
    Q_OBJECT
public:
    MultiAddressDialog(itemlist::AddressBox& addressBox, const std::string& itemHost, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_editor; }
    QLabel* statusLine() const { return m_status; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    std::string boxTextGbk() const;
    void updateStatus();
    void save();

    // Referenced, not owned; save() writes into it.
    itemlist::AddressBox& m_addressBox;
    QPlainTextEdit* m_editor = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace fenwright::ui
