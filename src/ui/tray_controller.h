#pragma once

#include <QObject>
#include <functional>

class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace fenwright::ui {

// The tray icon of the main window: a double click brings the window back, a right click opens
// "系统菜单". When a tray appears later (or comes back after a restart) the icon is shown again.
class TrayController : public QObject {
    Q_OBJECT
public:
    using Probe = std::function<bool()>;

    TrayController(QWidget* window, QMenu* systemMenu, QObject* parent = nullptr);

    // Shows the icon where the desktop has a tray.
    void install();
    // Whether closing may hide the window: only when the icon is there to bring it back.
    bool canHideWindow() const;
    // Hides the window into the tray; it comes back by itself if the tray goes away.
    void hideWindow();
    QSystemTrayIcon* icon() const { return m_icon; }
    // Tests stand in for a desktop tray.
    void setAvailabilityProbe(Probe probe);
    // The icon's tip: the window caption cut to 127 bytes of GBK, whole characters only.
    static QString tipFor(const QString& caption);

private:
    void restoreWindow();
    void checkTray();

    QWidget* m_window;
    QSystemTrayIcon* m_icon = nullptr;
    QTimer* m_watch = nullptr;
    Probe m_probe;
    bool m_installed = false;
    bool m_windowInTray = false;
};

} // namespace fenwright::ui
