#pragma once

#include <QWebEngineView>

namespace fenwright::ui {

// A browser view for a description: scripts off, and nothing but local files (and data: addresses) ever loaded,
// so reviewing a package never reaches the network nor runs the page's scripts. Its pages share one
// off-the-record profile of their own (no login cookies, nothing kept on disk).
class LocalPageView : public QWebEngineView {
    Q_OBJECT
public:
    explicit LocalPageView(QWidget* parent = nullptr);

    // Shows the HTML with relative addresses resolved in the folder.
    void showHtml(const QString& html, const QString& folder);
};

} // namespace fenwright::ui
