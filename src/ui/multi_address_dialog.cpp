/*
 * Lets the user edit the pasted address list of an AddressBox in a plain text box. The box opens
 * with the AddressBox's initial text, each edit refreshes a status line computed by
 * AddressBox::multiAddressStatus, and save hands the text back through saveMultiAddressText before
 * accepting. Both paths read the text through boxTextGbk, so the status describes exactly the text
 * that would be stored.
 */
#include "ui/multi_address_dialog.h"

#include "itemlist/address_box.h"
#include "ui/qt_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenwright::ui {

MultiAddressDialog::MultiAddressDialog(itemlist::AddressBox& addressBox, const std::string& itemHost, QWidget* parent)
    : QDialog(parent), m_addressBox(addressBox) {
    setWindowTitle(u8q(u8"请按照提示输入"));
    setModal(true);
    resize(520, 380);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u8q(u8"请输入宝贝连接,每行一个，必须要加") + QStringLiteral("http://\n") +
                                     u8q(u8"如：") + toQString(itemHost) + QStringLiteral("/item.htm?id=87654321"),
                                 this));
    m_editor = new QPlainTextEdit(this);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(m_editor, 1);
    auto* row = new QHBoxLayout;
    m_status = new QLabel(this);
    m_save = new QPushButton(u8q(u8"确定保存"), this);
    m_cancel = new QPushButton(u8q(u8"取消退出"), this);
    row->addWidget(m_status, 1);
    row->addWidget(m_save);
    row->addWidget(m_cancel);
    layout->addLayout(row);

    connect(m_editor, &QPlainTextEdit::textChanged, this, &MultiAddressDialog::updateStatus);
    connect(m_save, &QPushButton::clicked, this, &MultiAddressDialog::save);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The editor holds bare line feeds, so stored CR LF pairs are reduced to single line feeds
    // before filling it.
    m_editor->setPlainText(
        toQString(m_addressBox.multiAddressInitialText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    updateStatus();
}

std::string MultiAddressDialog::boxTextGbk() const {
    // The box holds bare line feeds; the stored lines use CR LF like every other text of the program.
    QString text = m_editor->toPlainText();
    // Reducing to bare line feeds first keeps an existing CR LF from becoming CR CR LF; for
    // example "a\r\nb\nc" ends as "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    return toGbk(text);
}

void MultiAddressDialog::updateStatus() {
    m_status->setText(toQString(itemlist::AddressBox::multiAddressStatus(boxTextGbk())));
}

void MultiAddressDialog::save() {
    m_addressBox.saveMultiAddressText(boxTextGbk());
    accept();
}

} // namespace fenwright::ui
