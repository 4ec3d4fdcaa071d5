#pragma once

#include "ui/function_item.h"

#include <QIcon>
#include <QPixmap>

namespace fenwright::ui {

// Pictures the program draws for itself: the function bar's six icons, the banner pictures, the program icon.
enum class Picture { Single, List, Shop, Settings, Help, Exit };

// A white line drawing on a transparent square of the given size.
QPixmap drawPicture(Picture picture, int size, const QColor& colour = Qt::white);
// The function bar icon of an item.
QPixmap functionIcon(FunctionItem item);
// The program's own icon (window, tray).
QIcon programIcon();

} // namespace fenwright::ui
