/*
 * A modal window that asks for a minimum commission: confirm converts the box's text to GBK and
 * hands it to itemlist::parseMinimumCommission, and only a parsed value replaces m_minimum and
 * closes the window with accept.
 */
#include "ui/min_commission_dialog.h"

#include "itemlist/list_commands.h"
#include "ui/qt_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenwright::ui {

// m_minimum starts at previousMinimum, so minimum() still returns it when the window is closed
// without a successful confirm.
MinCommissionDialog::MinCommissionDialog(int previousMinimum, QWidget* parent)
    : QDialog(parent), m_minimum(previousMinimum) {
    setWindowTitle(u8q(u8"输入最低佣金金额，低于的宝贝将去除！"));
    setModal(true);
    setMinimumWidth(380);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_amount = new QLineEdit(this);
    m_confirm = new QPushButton(u8q(u8"确认"), this);
    row->addWidget(m_amount, 1);
    row->addWidget(m_confirm);
    layout->addLayout(row);
    m_refusal = new QLabel(u8q(u8"请输入金额（数字，如 3 或 2.5）"), this);
    m_refusal->hide();
    layout->addWidget(m_refusal);
    connect(m_confirm, &QPushButton::clicked, this, &MinCommissionDialog::confirm);
}

void MinCommissionDialog::confirm() {
    const std::optional<int> minimum = itemlist::parseMinimumCommission(toGbk(m_amount->text()));
    if (!minimum) {
        // "abc" would otherwise become a minimum of 0 without a word
        m_refusal->show();
        return;
    }
    m_minimum = *minimum;
    accept();
}

} // namespace fenwright::ui
