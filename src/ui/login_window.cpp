#include "ui/login_window.h"

#include "ui/qt_text.h"
#include "ui/web_setup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace fenwright::ui {

LoginWindow::LoginWindow(const std::string& loginHost, QWidget* parent) : QDialog(parent) {
    setWindowTitle(u8q(u8"浏览器（在不能列出宝贝或属性不完整的情况下，登陆一下淘宝即可解决）"));
    setModal(true);
    // not placed by hand: a dialog that was never moved opens centred on its parent
    resize(596, 471);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    m_browser = new QWebEngineView(this);
    m_browser->setPage(new TrustingPage(m_browser));
    m_browser->setMinimumSize(596, 384);
    layout->addWidget(m_browser, 1);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 0, 8, 0);
    m_note = new QLabel(u8q(u8"1.请勿担心安全问题，本页面是淘宝官网网页！\r\n2."
                            u8"如果担心安全问题，建议使用小号或子账号登陆。\r\n3.登陆成功后，关闭该窗口即可！"),
                        this);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setAttribute(Qt::WA_TranslucentBackground);
    // the label takes the height of its three lines in whatever font and scale, so none is cut off
    m_note->setWordWrap(true);
    bottom->addWidget(m_note, 1);
    m_logout = new QPushButton(u8q(u8"退出登陆"), this);
    m_logout->setAutoDefault(false);
    bottom->addWidget(m_logout, 0, Qt::AlignBottom);
    layout->addLayout(bottom);
    connect(m_logout, &QPushButton::clicked, this, &LoginWindow::logOut);
    // An empty host means the role is switched off: show nothing rather than guess an address.
    m_browser->load(loginHost.empty() ? QUrl(QStringLiteral("about:blank")) : QUrl(toQString(loginHost + "/")));
}

void LoginWindow::logOut() {
    clearBrowserLogin();
    // the page shows the login form again once it is asked without the cookies
    m_browser->reload();
}

} // namespace fenwright::ui
