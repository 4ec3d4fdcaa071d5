#include "ui/web_setup.h"

#include "ui/certificate_check.h"
#include "web/cookie_jar.h"
#include "web/net_config.h"

#include <QCoreApplication>
#include <QNetworkCookie>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace fenwright::ui {

QByteArray hostResolverSwitch(const std::vector<std::string>& resolveEntries) {
    QByteArrayList rules;
    for (const std::string& entry : resolveEntries) {
        const QList<QByteArray> parts = QByteArray::fromStdString(entry).split(':');
        // host:port:address; the port stays that of the address asked for, only the name is mapped.
        if (parts.size() < 3 || parts[0].isEmpty() || parts[2].isEmpty()) {
            continue;
        }
        const QByteArray address = QByteArrayList(parts.mid(2)).join(':');
        const QByteArray rule = "MAP " + parts[0] + ' ' + address;
        if (!rules.contains(rule)) {
            rules.append(rule);
        }
    }
    // Quoted: the flags variable is split at blanks outside quotes.
    return rules.isEmpty() ? QByteArray() : "--host-resolver-rules=\"" + rules.join(',') + '"';
}

void applyResolveToWebEngine(const std::vector<std::string>& resolveEntries) {
    const QByteArray rules = hostResolverSwitch(resolveEntries);
    if (rules.isEmpty()) {
        return;
    }
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += (flags.isEmpty() ? "" : " ") + rules;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

namespace {

// Stored as secure whatever the page set: the browser's cookies are the seller's login, which never goes over
// plain http.
void storeInJar(const QNetworkCookie& cookie, const QByteArray& value, std::int64_t expiry) {
    web::CookieJar::instance().add(cookie.name().toStdString(), value.toStdString(), cookie.domain().toStdString(),
                                   cookie.path().isEmpty() ? "/" : cookie.path().toStdString(), cookie.isHttpOnly(),
                                   true, expiry);
}

std::filesystem::path& profileFolder() {
    static std::filesystem::path folder;
    return folder;
}

// The browser's cookies the jar holds a copy of, so a logout can take back each one (all on the window's thread).
QList<QNetworkCookie>& cookiesInJar() {
    static QList<QNetworkCookie> cookies;
    return cookies;
}

void copyCookieToJar(const QNetworkCookie& cookie) {
    storeInJar(cookie, cookie.value(), cookie.isSessionCookie() ? 0 : cookie.expirationDate().toSecsSinceEpoch());
    cookiesInJar().removeIf([&cookie](const QNetworkCookie& held) { return held.hasSameIdentifier(cookie); });
    cookiesInJar().append(cookie);
}

void dropCookieFromJar(const QNetworkCookie& cookie) {
    // The same cookie, already expired, replaces the jar's copy, which then no longer goes out.
    storeInJar(cookie, {}, 1);
    cookiesInJar().removeIf([&cookie](const QNetworkCookie& held) { return held.hasSameIdentifier(cookie); });
}

QWebEngineProfile* makeProfile() {
    const std::filesystem::path& folder = profileFolder();
    if (folder.empty()) {
        // No storage name: the profile keeps its cookies in memory for this run only.
        return new QWebEngineProfile(QCoreApplication::instance());
    }
    auto* profile = new QWebEngineProfile(QStringLiteral("fenwright"), QCoreApplication::instance());
    profile->setPersistentStoragePath(QString::fromStdString(folder.string()));
    profile->setCachePath(QString::fromStdString((folder / "cache").string()));
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    return profile;
}

} // namespace

void setWebProfileFolder(const std::filesystem::path& folder) {
    profileFolder() = folder;
}

void clearBrowserLogin() {
    // the jar's copies go at once: the store reports its deletions later, and a job may start before then
    const QList<QNetworkCookie> held = cookiesInJar();
    for (const QNetworkCookie& cookie : held) {
        dropCookieFromJar(cookie);
    }
    sharedWebProfile()->cookieStore()->deleteAllCookies();
}

QWebEngineProfile* sharedWebProfile() {
    static QWebEngineProfile* profile = [] {
        QWebEngineProfile* created = makeProfile();
        QObject::connect(created->cookieStore(), &QWebEngineCookieStore::cookieAdded, created, &copyCookieToJar);
        // An overwrite arrives as the old cookie removed, then the new one added.
        QObject::connect(created->cookieStore(), &QWebEngineCookieStore::cookieRemoved, created, &dropCookieFromJar);
        created->cookieStore()->loadAllCookies();
        return created;
    }();
    return profile;
}

TrustingPage::TrustingPage(QObject* parent) : QWebEnginePage(sharedWebProfile(), parent) {
    connect(this, &QWebEnginePage::certificateError, this, [](const QWebEngineCertificateError& error) {
        QWebEngineCertificateError decision = error;
        const std::string caFile = web::netConfig().caFile;
        if (decision.isOverridable() && chainsToCaFile(decision.certificateChain(), decision.url().host(), caFile)) {
            decision.acceptCertificate();
        } else {
            decision.rejectCertificate();
        }
    });
}

} // namespace fenwright::ui
