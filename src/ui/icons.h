#pragma once

#include "ui/function_item.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace fenwright::ui {

// Pictures the program draws for itself: the function bar's six icons, the banner pictures, the program icon.
enum class Picture { Single, List, Shop, Settings, Help, Exit };

// A white line drawing on a transparent square of the given size.
QPixmap drawPicture(Picture picture, int size, const QColor& colour = Qt::white);
// The function bar icon of an item.
QPixmap functionIcon(FunctionItem item);
// The sizes the program's icon is drawn in, for the window, the tray and the desktop's menus.
inline constexpr int kProgramIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
// The program's own icon at one size.
QImage programIconImage(int size);
// The program's own icon (window, tray), in every size of kProgramIconSizes.
QIcon programIcon();

} // namespace fenwright::ui
