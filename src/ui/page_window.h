#pragma once

#include <QDialog>
#include <QUrl>

class QWebEngineView;

namespace fenwright::ui {

// A help page in its own browser window, non-modal; it deletes itself when closed.
class PageWindow : public QDialog {
    Q_OBJECT
public:
    PageWindow(const QString& caption, const QUrl& address, QWidget* parent = nullptr);

    QWebEngineView* browser() const { return m_browser; }

private:
    QWebEngineView* m_browser = nullptr;
};

} // namespace fenwright::ui
