#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace fenwright::ui {

// "输入最低佣金金额，低于的宝贝将去除！": "确认" keeps the whole number of the box as the minimum; closing the
// window otherwise keeps the previous one. A box that holds no amount is refused in the window, which stays open.
class MinCommissionDialog : public QDialog {
    Q_OBJECT
public:
    MinCommissionDialog(int previousMinimum, QWidget* parent = nullptr);

    int minimum() const { return m_minimum; }
    QLineEdit* amountBox() const { return m_amount; }
    QPushButton* confirmButton() const { return m_confirm; }
    QLabel* refusalLabel() const { return m_refusal; }

private:
    void confirm();

    int m_minimum = 0;
    QLineEdit* m_amount = nullptr;
    QPushButton* m_confirm = nullptr;
    QLabel* m_refusal = nullptr;
};

} // namespace fenwright::ui
