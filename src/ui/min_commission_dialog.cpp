#include "ui/min_commission_dialog.h"

#include "itemlist/list_commands.h"
#include "ui/qt_text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace fenwright::ui {

MinCommissionDialog::MinCommissionDialog(int previousMinimum, QWidget* parent)
    : QDialog(parent), m_minimum(previousMinimum) {
    setWindowTitle(u8q(u8"输入最低佣金金额，低于的宝贝将去除！"));
    setModal(true);
    setMinimumWidth(380);
    auto* layout = new QHBoxLayout(this);
    m_amount = new QLineEdit(this);
    m_confirm = new QPushButton(u8q(u8"确认"), this);
    layout->addWidget(m_amount, 1);
    layout->addWidget(m_confirm);
    connect(m_confirm, &QPushButton::clicked, this, &MinCommissionDialog::confirm);
}

void MinCommissionDialog::confirm() {
    m_minimum = itemlist::minimumCommissionFromText(toGbk(m_amount->text()));
    accept();
}

} // namespace fenwright::ui
