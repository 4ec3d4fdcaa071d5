#pragma once

class QWidget;

namespace fenwright::ui {

// "退出程序？": true when the user chose "确 定".
bool confirmExit(QWidget* parent);

} // namespace fenwright::ui
