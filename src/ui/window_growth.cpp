#include "ui/window_growth.h"

#include "itemlist/item_row.h"

#include <QEvent>
#include <QHeaderView>
#include <QMainWindow>
#include <QTableView>
#include <algorithm>

namespace fenwright::ui {

namespace {
// The log takes this share of the height gained; the list and the other tabs the rest.
constexpr int kLogShare = 3;
} // namespace

WindowGrowth::WindowGrowth(QMainWindow* window, QWidget* tabs, QWidget* log, QTableView* list)
    : QObject(window), m_window(window), m_tabs(tabs), m_log(log) {
    m_window->installEventFilter(this);
    // the address column takes what the list's width leaves the others, never less than its usual width
    list->horizontalHeader()->setMinimumSectionSize(kColumnWidths[itemlist::kColumnAddress]);
    list->horizontalHeader()->setSectionResizeMode(itemlist::kColumnAddress, QHeaderView::Stretch);
    fitHeights();
}

bool WindowGrowth::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == m_window) {
        fitHeights();
    }
    return QObject::eventFilter(watched, event);
}

void WindowGrowth::fitHeights() {
    const int gained = std::max(0, m_window->height() - kStartHeight);
    m_tabs->setFixedHeight(kStartTabHeight + gained);
    m_log->setFixedHeight(kStartLogHeight + gained / kLogShare);
}

} // namespace fenwright::ui
