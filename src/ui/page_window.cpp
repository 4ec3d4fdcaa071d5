/*
 * Shows one address in a browser that fills the dialog without margins. The view gets a
 * TrustingPage before it loads, and WA_DeleteOnClose frees the window once it is closed.
 */
#include "ui/page_window.h"

#include "ui/web_setup.h"

#include <QVBoxLayout>
#include <QWebEngineView>

namespace fenwright::ui {

PageWindow::PageWindow(const QString& caption, const QUrl& address, QWidget* parent) : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    resize(800, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QWebEngineView(this);
    m_browser->setPage(new TrustingPage(m_browser));
    layout->addWidget(m_browser);
    m_browser->load(address);
}

} // namespace fenwright::ui
