#include "ui/login_window.h"

#include "ui/qt_text.h"
#include "ui/web_setup.h"

#include <QLabel>
#include <QUrl>
#include <QWebEngineView>

namespace fenwright::ui {

LoginWindow::LoginWindow(const std::string& loginHost, QWidget* parent) : QDialog(parent) {
    setWindowTitle(u8q(u8"浏览器（在不能列出宝贝或属性不完整的情况下，登陆一下淘宝即可解决）"));
    setModal(true);
    setFixedSize(596, 471);
    move(50, 50);
    m_browser = new QWebEngineView(this);
    m_browser->setPage(new TrustingPage(m_browser));
    m_browser->setGeometry(0, 0, 596, 384);
    m_note = new QLabel(u8q(u8"1.请勿担心安全问题，本页面是淘宝官网网页！\r\n2."
                            u8"如果担心安全问题，建议使用小号或子账号登陆。\r\n3.登陆成功后，关闭该窗口即可！"),
                        this);
    m_note->setAttribute(Qt::WA_TranslucentBackground);
    m_note->setStyleSheet(QStringLiteral("font-size: 11px;"));
    m_note->setGeometry(8, 396, 576, 37);
    // An empty host means the role is switched off: show nothing rather than guess an address.
    m_browser->load(loginHost.empty() ? QUrl(QStringLiteral("about:blank")) : QUrl(toQString(loginHost + "/")));
}

} // namespace fenwright::ui
