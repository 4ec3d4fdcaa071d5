/*
 * Asks in a modal question box whether to quit. Cancel is both the default and the Escape button,
 * so only a click on "确 定" returns true.
 */
#include "ui/exit_confirmation.h"

#include "ui/qt_text.h"

#include <QMessageBox>
#include <QPushButton>

namespace fenwright::ui {

bool confirmExit(QWidget* parent) {
    QMessageBox box(QMessageBox::Question, u8q(u8"退出程序？"), u8q(u8"你是否确定退出程序！"), QMessageBox::NoButton,
                    parent);
    QPushButton* ok = box.addButton(u8q(u8"确 定"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(u8q(u8"取 消"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == ok;
}

} // namespace fenwright::ui
