#include "ui/list_clear.h"

#include "ui/app_context.h"
#include "ui/qt_text.h"

#include <QMessageBox>
#include <QPushButton>
#include <string>

namespace fenwright::ui {

bool clearListAsked(AppContext& context, QWidget* parent) {
    const std::size_t rows = context.items.rowCount();
    if (rows == 0) {
        return false;
    }
    if (rows > 1) {
        QMessageBox question(QMessageBox::Question, u8q(u8"提示"),
                             u8q(u8"确定清空列表中的全部 ") + QString::number(rows) + u8q(u8" 个宝贝吗？"),
                             QMessageBox::Yes | QMessageBox::No, parent);
        question.button(QMessageBox::Yes)->setText(u8q(u8"是"));
        question.button(QMessageBox::No)->setText(u8q(u8"否"));
        question.setDefaultButton(QMessageBox::No);
        if (question.exec() != QMessageBox::Yes) {
            return false;
        }
    }
    // the count of the moment of the clear: a crawl may have added rows while the question was open
    const std::size_t removed = context.items.rowCount();
    context.items.clear();
    context.log.logLine("  清空列表，去除了 " + std::to_string(removed) + " 个宝贝");
    return removed != 0;
}

} // namespace fenwright::ui
