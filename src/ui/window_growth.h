#pragma once

#include <QObject>

class QMainWindow;
class QTableView;
class QWidget;

namespace fenwright::ui {

// How the main window's parts follow its size: at the start-up size (900 by 700) every part has its usual size;
// height gained goes to the tabs (so to the list and the configuration page) with a share for the log, and width
// gained goes to the list's address column once the other columns have their usual widths.
class WindowGrowth : public QObject {
    Q_OBJECT
public:
    static constexpr int kStartWidth = 900;
    static constexpr int kStartHeight = 700;
    static constexpr int kStartTabHeight = 466;
    static constexpr int kStartLogHeight = 96;
    static constexpr int kColumnWidths[] = {500, 100, 50, 100};

    WindowGrowth(QMainWindow* window, QWidget* tabs, QWidget* log, QTableView* list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitHeights();

    QMainWindow* m_window;
    QWidget* m_tabs;
    QWidget* m_log;
};

} // namespace fenwright::ui
