#pragma once

#include "package/wizard_options.h"

#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace fenwright::ui {

// Whether a price rule can leave any price positive: "乘" and "除" need an amount above 0 ("加" and "减" leave a
// high enough price positive whatever the amount). The operator is GBK.
bool priceAmountCanGivePositive(const std::string& priceOperator, double amount);

// The generation wizard's price rule for records already collected: operator, amount and "元以下四舍五入".
class PriceRuleDialog : public QDialog {
    Q_OBJECT
public:
    explicit PriceRuleDialog(int recordCount, QWidget* parent = nullptr);

    // The rule as the wizard stores it (priceRuleOn set).
    package::WizardOptions rule() const;

    QComboBox* operatorBox() const { return m_operator; }
    QLineEdit* amountEdit() const { return m_amount; }
    QCheckBox* roundBox() const { return m_round; }

private:
    QComboBox* m_operator = nullptr;
    QLineEdit* m_amount = nullptr;
    QCheckBox* m_round = nullptr;
};

} // namespace fenwright::ui
