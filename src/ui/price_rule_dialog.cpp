/*
 * Builds the price-rule window and reads its choices into package::WizardOptions. The Ok button,
 * relabelled 确认, stays disabled until the amount box is non-empty and priceAmountCanGivePositive
 * accepts the chosen operator with that amount. rule() then copies the operator, amount and
 * rounding out.
 */
#include "ui/price_rule_dialog.h"

#include "ui/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fenwright::ui {

bool priceAmountCanGivePositive(const std::string& priceOperator, double amount) {
    // The operator compared here is GBK bytes, since the caller converts the combo text with
    // toGbk. For 加 or 减 any amount passes; for 乘 or 除 only an amount above zero does, so 乘 0 is
    // refused.
    const bool scales = priceOperator == "乘" || priceOperator == "除";
    return !scales || amount > 0.0;
}

PriceRuleDialog::PriceRuleDialog(int recordCount, QWidget* parent) : QDialog(parent) {
    setWindowTitle(u8q(u8"调整价格"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(u8q(u8"调整选中的 ") + QString::number(recordCount) + u8q(u8" 个宝贝的价格和SKU价格："), this));
    auto* row = new QHBoxLayout;
    m_operator = new QComboBox(this);
    m_operator->addItems({u8q(u8"加"), u8q(u8"减"), u8q(u8"乘"), u8q(u8"除")});
    m_amount = new QLineEdit(this);
    // The validator still lets the box be empty while typing, which is why checkAmount tests for
    // empty text separately.
    m_amount->setValidator(new QDoubleValidator(0.0, 1e9, 2, m_amount));
    m_round = new QCheckBox(u8q(u8"元以下四舍五入"), this);
    row->addWidget(m_operator);
    row->addWidget(m_amount, 1);
    row->addWidget(m_round);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(u8q(u8"确认"));
    buttons->button(QDialogButtonBox::Cancel)->setText(u8q(u8"取消"));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    const auto checkAmount = [this, buttons] {
        const QString text = m_amount->text().trimmed();
        buttons->button(QDialogButtonBox::Ok)
            ->setEnabled(!text.isEmpty() &&
                         priceAmountCanGivePositive(toGbk(m_operator->currentText()), text.toDouble()));
    };
    connect(m_amount, &QLineEdit::textChanged, this, checkAmount);
    // Changing the operator rechecks the same amount, since 0 passes for 加 but not for 除.
    connect(m_operator, &QComboBox::currentIndexChanged, this, checkAmount);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

package::WizardOptions PriceRuleDialog::rule() const {
    package::WizardOptions options;
    options.priceRuleOn = true;
    options.priceOperator = toGbk(m_operator->currentText());
    options.priceAmount = m_amount->text().toDouble();
    // Unchecked leaves priceRounding as an empty string rather than kRoundToYuan.
    options.priceRounding = m_round->isChecked() ? package::kRoundToYuan : "";
    return options;
}

} // namespace fenwright::ui
