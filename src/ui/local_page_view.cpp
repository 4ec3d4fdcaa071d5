/*
 * Gives every LocalPageView one shared off-the-record web profile, created on first use and owned
 * by the application object. Its interceptor blocks each request except file: and data: addresses,
 * and its settings turn off scripts and plugins and keep local pages from reaching remote
 * addresses.
 */
#include "ui/local_page_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace fenwright::ui {
namespace {

class LocalOnly : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    // runs on the browser's own thread
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QString scheme = info.requestUrl().scheme();
        if (scheme != QLatin1String("file") && scheme != QLatin1String("data")) {
            info.block(true);
        }
    }
};

QWebEngineProfile* localProfile() {
    static QWebEngineProfile* profile = [] {
        auto* created = new QWebEngineProfile(QCoreApplication::instance());
        created->setUrlRequestInterceptor(new LocalOnly(created));
        QWebEngineSettings* settings = created->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        return created;
    }();
    return profile;
}

} // namespace

LocalPageView::LocalPageView(QWidget* parent) : QWebEngineView(parent) {
    setPage(new QWebEnginePage(localProfile(), this));
}

void LocalPageView::showHtml(const QString& html, const QString& folder) {
    // The trailing slash makes the folder itself the base. For a folder resolved to /a/pkg,
    // img/x.png becomes /a/pkg/img/x.png; without the slash the base would be /a/pkg and the image
    // would resolve to /a/img/x.png.
    setHtml(html, QUrl::fromLocalFile(QDir(folder).absolutePath() + QLatin1Char('/')));
}

} // namespace fenwright::ui
