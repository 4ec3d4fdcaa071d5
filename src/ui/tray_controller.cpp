/*
 * Keeps the main window's tray icon in step with whether a system tray exists, polling every two
 * seconds once install has been called. checkTray shows or hides the icon to match the probe and,
 * if the tray has gone while the window was hidden into it, restores the window so it is never
 * left unreachable. The probe defaults to Qt's tray availability and can be replaced, and
 * canHideWindow needs both install and a true probe.
 */
#include "ui/tray_controller.h"

#include "ui/qt_text.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace fenwright::ui {

namespace {
constexpr std::size_t kMaxTipBytes = 127;
constexpr int kWatchMilliseconds = 2000;
} // namespace

// The icon and the tip are taken from the window once, at construction.
TrayController::TrayController(QWidget* window, QMenu* systemMenu, QObject* parent)
    : QObject(parent), m_window(window), m_probe([] { return QSystemTrayIcon::isSystemTrayAvailable(); }) {
    m_icon = new QSystemTrayIcon(window->windowIcon(), this);
    m_icon->setToolTip(tipFor(window->windowTitle()));
    m_icon->setContextMenu(systemMenu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) {
            restoreWindow();
        }
    });
    // Stands in for the shell's "TaskbarCreated": a tray that appears or comes back gets the icon again.
    m_watch = new QTimer(this);
    m_watch->setInterval(kWatchMilliseconds);
    connect(m_watch, &QTimer::timeout, this, &TrayController::checkTray);
}

void TrayController::install() {
    m_installed = true;
    checkTray();
    m_watch->start();
}

void TrayController::setAvailabilityProbe(Probe probe) {
    m_probe = std::move(probe);
}

bool TrayController::canHideWindow() const {
    return m_installed && m_probe();
}

QString TrayController::tipFor(const QString& caption) {
    QString tip;
    for (const QChar ch : caption) {
        // Each growing prefix is re-encoded, so a character whose bytes would cross 127 is left
        // out whole: 63 two-byte characters make 126 bytes, a 64th would make 128, so the tip
        // stops at 63.
        if (toGbk(tip + ch).size() > kMaxTipBytes) {
            break;
        }
        tip += ch;
    }
    return tip;
}

void TrayController::hideWindow() {
    // Set before hiding so that checkTray knows to bring the window back if the tray goes away.
    m_windowInTray = true;
    m_window->hide();
}

void TrayController::restoreWindow() {
    m_windowInTray = false;
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

void TrayController::checkTray() {
    const bool available = m_probe();
    // Show and hide are called only when the icon's visibility differs from the probe's answer.
    if (available && !m_icon->isVisible()) {
        m_icon->show();
    } else if (!available && m_icon->isVisible()) {
        // Hidden so that the next appearance of a tray shows it afresh.
        m_icon->hide();
    }
    if (!available && m_windowInTray) {
        restoreWindow();
    }
}

} // namespace fenwright::ui
