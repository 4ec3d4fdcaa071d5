/*
 * Paints the start-up picture into a pixmap and stacks it above a status label and a 0 to 100
 * progress bar in a fixed-size frameless splash window. The picture is drawn in logical 460 by 270
 * coordinates at the screen's device pixel ratio, so it stays sharp on dense displays. The
 * remaining 64 px of the 334 px height hold the status line and the bar. The setters and getters
 * pass straight through to the label and the bar.
 */
#include "ui/splash_window.h"

#include "ui/icons.h"
#include "ui/qt_text.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace fenwright::ui {

namespace {

QPixmap splashPicture() {
    // Before a GUI application exists qGuiApp is null and the ratio falls back to 1; at ratio 2
    // the pixmap is 920 by 540 physical pixels, but painting still uses logical coordinates.
    const qreal ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap picture(QSize(460, 270) * ratio);
    picture.setDevicePixelRatio(ratio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 460, 270);
    gradient.setColorAt(0, QColor(40, 110, 180));
    gradient.setColorAt(1, QColor(20, 60, 120));
    painter.fillRect(QRect(0, 0, 460, 270), gradient);
    painter.drawPixmap(40, 80, programIcon().pixmap(96, 96));
    painter.setPen(Qt::white);
    const QRect titleBox(160, 85, 290, 44);
    const QString titleText = QStringLiteral("Fenwright V3.63");
    QFont title = painter.font();
    title.setBold(true);
    // the largest size up to 34 px at which the whole title fits: fonts differ in width from one system to another
    for (int pixels = 34; pixels >= 12; --pixels) {
        title.setPixelSize(pixels);
        // The first size that fits is kept; if none fits down to 12, the loop ends at 12 and
        // drawText clips the title to its box.
        if (QFontMetrics(title).horizontalAdvance(titleText) <= titleBox.width()) {
            break;
        }
    }
    painter.setFont(title);
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, titleText);
    // The painter's font is now the bold title font, hence the explicit size and bold reset.
    QFont line = painter.font();
    line.setPixelSize(16);
    line.setBold(false);
    painter.setFont(line);
    painter.drawText(QRect(160, 135, 290, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     u8q(u8"淘宝店铺宝贝复制 · 数据包生成"));
    return picture;
}

} // namespace

SplashWindow::SplashWindow(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setFixedSize(460, 334);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    auto* picture = new QLabel(this);
    picture->setPixmap(splashPicture());
    layout->addWidget(picture);
    m_status = new QLabel(this);
    m_status->setContentsMargins(12, 0, 12, 0);
    layout->addWidget(m_status);
    m_progress = new QProgressBar(this);
    // QProgressBar ignores values outside its range, so setProgress with anything outside 0..100
    // leaves the bar unchanged.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setContentsMargins(12, 0, 12, 0);
    layout->addWidget(m_progress);
}

void SplashWindow::setStatus(const QString& text) {
    m_status->setText(text);
}

void SplashWindow::setProgress(int percent) {
    m_progress->setValue(percent);
}

int SplashWindow::progress() const {
    return m_progress->value();
}

QString SplashWindow::status() const {
    return m_status->text();
}

} // namespace fenwright::ui
