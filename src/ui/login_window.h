#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;
class QWebEngineView;

namespace fenwright::ui {

// The marketplace's own login page in a browser; no password passes through the program. The cookies the
// page sets reach the transports through the shared profile, which keeps them across starts; "退出登陆" drops
// them all.
class LoginWindow : public QDialog {
    Q_OBJECT
public:
    LoginWindow(const std::string& loginHost, QWidget* parent = nullptr);

    QWebEngineView* browser() const { return m_browser; }
    QLabel* noteLabel() const { return m_note; }
    QPushButton* logoutButton() const { return m_logout; }

private:
    void logOut();

    QWebEngineView* m_browser = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_logout = nullptr;
};

} // namespace fenwright::ui
