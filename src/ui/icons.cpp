/*
 * Draws line-art pictures on a 32-unit grid with a caller-set pen. drawPicture scales one to the
 * requested size at the screen's pixel ratio on a transparent pixmap. functionIcon gives each
 * function item its picture at 32, and programIconImage draws the shop in white on a rounded
 * coloured square. programIcon gathers that image at each size in kProgramIconSizes into one
 * QIcon.
 */
#include "ui/icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace fenwright::ui {

namespace {

// Each drawing function works in a 32 by 32 box with the pen and brush already set; the caller's
// scale maps it to the real size.
void drawSingle(QPainter& p) {
    // A price tag with its hole.
    QPainterPath tag;
    tag.moveTo(4, 16);
    tag.lineTo(16, 4);
    tag.lineTo(28, 4);
    tag.lineTo(28, 16);
    tag.lineTo(16, 28);
    tag.closeSubpath();
    p.drawPath(tag);
    p.drawEllipse(QPointF(22.5, 9.5), 2, 2);
}

void drawList(QPainter& p) {
    for (int row = 0; row < 4; ++row) {
        // The four rows lie at y 7, 13, 19 and 25, each a dot followed by a line.
        const int y = 7 + row * 6;
        p.drawEllipse(QPointF(6, y), 1.5, 1.5);
        p.drawLine(11, y, 28, y);
    }
}

void drawShop(QPainter& p) {
    // An awning over a shop front with its door.
    QPainterPath awning;
    awning.moveTo(4, 12);
    awning.lineTo(7, 5);
    awning.lineTo(25, 5);
    awning.lineTo(28, 12);
    awning.closeSubpath();
    p.drawPath(awning);
    p.drawRect(QRectF(6, 12, 20, 15));
    p.drawRect(QRectF(13, 18, 6, 9));
}

void drawSettings(QPainter& p) {
    // A cog: eight teeth around a ring.
    p.save();
    p.translate(16, 16);
    for (int tooth = 0; tooth < 8; ++tooth) {
        p.drawLine(0, -9, 0, -13);
        p.rotate(45);
    }
    p.restore();
    p.drawEllipse(QPointF(16, 16), 9, 9);
    p.drawEllipse(QPointF(16, 16), 3.5, 3.5);
}

void drawHelp(QPainter& p) {
    p.drawEllipse(QPointF(16, 16), 12, 12);
    QPainterPath hook;
    hook.moveTo(12, 12.5);
    hook.cubicTo(12, 7, 21, 7, 20.5, 12.5);
    hook.cubicTo(20, 16, 16, 15.5, 16, 19.5);
    p.drawPath(hook);
    p.drawPoint(QPointF(16, 23.5));
}

void drawExit(QPainter& p) {
    // Qt measures arc angles in sixteenths of a degree. Starting at 120° and sweeping −240° leaves
    // a 120° gap at the top for the vertical line.
    p.drawArc(QRectF(5, 6, 22, 22), 120 * 16, -240 * 16);
    p.drawLine(16, 3, 16, 15);
}

} // namespace

QPixmap drawPicture(Picture picture, int size, const QColor& colour) {
    // drawn for the sharpest screen, so a scale factor of 2 does not blow up a small picture
    const qreal ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    // The buffer holds size × ratio pixels: 32 at ratio 2 is 64 × 64 pixels, painted as 32 logical
    // units.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 32-unit drawing box onto size logical pixels.
    painter.scale(size / 32.0, size / 32.0);
    painter.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (picture) {
    case Picture::Single:
        drawSingle(painter);
        break;
    case Picture::List:
        drawList(painter);
        break;
    case Picture::Shop:
        drawShop(painter);
        break;
    case Picture::Settings:
        drawSettings(painter);
        break;
    case Picture::Help:
        drawHelp(painter);
        break;
    case Picture::Exit:
        drawExit(painter);
        break;
    }
    return pixmap;
}

QPixmap functionIcon(FunctionItem item) {
    switch (item) {
    case FunctionItem::Single:
        return drawPicture(Picture::Single, 32);
    case FunctionItem::List:
        return drawPicture(Picture::List, 32);
    case FunctionItem::Shop:
        return drawPicture(Picture::Shop, 32);
    case FunctionItem::Settings:
        return drawPicture(Picture::Settings, 32);
    case FunctionItem::Help:
        return drawPicture(Picture::Help, 32);
    case FunctionItem::Exit:
        break;
    }
    // Exit breaks out of the switch to reach this line, so every value of item returns a pixmap.
    return drawPicture(Picture::Exit, 32);
}

QImage programIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // This image uses a 64-unit grid: the square spans 2 to 62, and the translate and 1.5 scale
    // put the 32-unit shop between 8 and 56.
    painter.scale(size / 64.0, size / 64.0);
    painter.setBrush(QColor(179, 71, 24));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    painter.translate(8, 8);
    painter.scale(48 / 32.0, 48 / 32.0);
    painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    drawShop(painter);
    return image;
}

QIcon programIcon() {
    QIcon icon;
    for (const int size : kProgramIconSizes) {
        // One image per size lets the QIcon choose the closest one for each use.
        icon.addPixmap(QPixmap::fromImage(programIconImage(size)));
    }
    return icon;
}

} // namespace fenwright::ui
