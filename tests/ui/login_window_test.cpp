#include "app/net_settings.h"
#include "app/profile_file.h"
#include "program_fixture.h"
#include "support/sim_fixture.h"
#include "ui/login_window.h"
#include "ui/web_setup.h"
#include "web/cookie_jar.h"
#include "web/net_config.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QNetworkCookie>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <filesystem>
#include <gtest/gtest.h>

namespace fenwright::ui::testing {
namespace {

// The login page over https from marketsim: its certificate chains only to the simulator's CA file, and its
// cookies, the HttpOnly one included, must reach the transports' jar.
TEST(LoginWindow, LoadsTheLoginPageOverHttpsAndSharesItsCookies) {
    testsupport::SimFixture sim;
    const auto net = app::loadNetSettings(app::ProfileFile(sim.optionsFile()));
    web::setNetConfig({net.caFile, net.resolve});
    web::CookieJar::instance().clear();

    LoginWindow window(sim.roleUrl("login", true));
    EXPECT_EQ(window.size(), QSize(596, 471));
    QSignalSpy loaded(window.browser(), &QWebEngineView::loadFinished);
    window.show();

    ASSERT_TRUE(waitUntil([&] { return !loaded.isEmpty(); }, 30000));
    EXPECT_TRUE(loaded.front().front().toBool());
    // over https only: the login never goes over plain http
    const std::string itemPage = sim.roleUrl("item", true) + "/item.htm";
    ASSERT_TRUE(waitUntil([&] {
        return web::CookieJar::instance().cookiesFor(itemPage).find("cookie2=simsession7") != std::string::npos;
    }));
    EXPECT_NE(web::CookieJar::instance().cookiesFor(itemPage).find("_tb_token_=simtoken42"), std::string::npos);
    EXPECT_EQ(web::CookieJar::instance().cookiesFor(sim.roleUrl("item") + "/item.htm"), "");
    web::CookieJar::instance().clear();
}

// Opened from the main window it stands over it, not in a corner of the screen, and the security notice shows its
// three lines whole.
TEST(LoginWindow, OpensCentredOnItsParentWithTheWholeNote) {
    // off the screen's centre, so a window centred on the screen instead would miss
    QWidget parent;
    parent.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(100, 80, 0, 0));
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    LoginWindow window("", &parent);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint offset = window.geometry().center() - parent.geometry().center();
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
    const QLabel* note = window.noteLabel();
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    EXPECT_GE(note->height(), 3 * note->fontMetrics().lineSpacing());
    EXPECT_TRUE(window.rect().contains(QRect(note->mapTo(&window, QPoint(0, 0)), note->size())));
}

// The profile keeps the login on disk for the next start, owner-only, and "退出登陆" ends it: the browser's cookies
// go and so do the transports' copies, at once, so a job started right after sends no session.
TEST(LoginWindow, LoginLastsOnDiskUntilLogOut) {
    QWebEngineProfile* profile = sharedWebProfile();
    EXPECT_FALSE(profile->isOffTheRecord());
    EXPECT_EQ(profile->persistentCookiesPolicy(), QWebEngineProfile::ForcePersistentCookies);
    const std::filesystem::path folder = profile->persistentStoragePath().toStdString();
    EXPECT_EQ(folder.filename(), "browser");
    EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);

    web::CookieJar::instance().clear();
    LoginWindow window("");
    QSignalSpy blank(window.browser(), &QWebEngineView::loadFinished);
    ASSERT_TRUE(waitUntil([&] { return !blank.isEmpty(); }, 30000));
    QWebEngineCookieStore* store = profile->cookieStore();
    QSignalSpy removed(store, &QWebEngineCookieStore::cookieRemoved);
    const QUrl origin(QStringLiteral("https://login.sim.test/"));
    const std::string request = "https://login.sim.test/member/";
    for (const char* name : {"cookie2", "_tb_token_"}) {
        QNetworkCookie cookie(name, "kept");
        cookie.setPath(QStringLiteral("/"));
        cookie.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(30));
        store->setCookie(cookie, origin);
    }
    ASSERT_TRUE(waitUntil([&] {
        const std::string sent = web::CookieJar::instance().cookiesFor(request);
        return sent.find("cookie2=kept") != std::string::npos && sent.find("_tb_token_=kept") != std::string::npos;
    }));

    window.logoutButton()->click();
    EXPECT_EQ(web::CookieJar::instance().cookiesFor(request), "");
    EXPECT_TRUE(waitUntil([&] { return removed.size() >= 2; }));
    EXPECT_EQ(web::CookieJar::instance().cookiesFor(request), "");
}

TEST(LoginWindow, RefusesACertificateThatDoesNotChainToTheCaFile) {
    testsupport::SimFixture sim;
    const auto net = app::loadNetSettings(app::ProfileFile(sim.optionsFile()));
    // The resolve entries stay, the trust does not.
    web::setNetConfig({"", net.resolve});

    LoginWindow window(sim.roleUrl("login", true));
    QSignalSpy loaded(window.browser(), &QWebEngineView::loadFinished);
    window.show();

    ASSERT_TRUE(waitUntil([&] { return !loaded.isEmpty(); }, 30000));
    EXPECT_FALSE(loaded.front().front().toBool());
}

// A cookie the browser drops (a logout, a page that expires it) must leave the transports' jar too, or later
// requests keep sending a session the marketplace has ended. A changed value replaces the old one. No network page
// loads: the cookies go straight into the browser's store.
TEST(LoginWindow, CookiesTheBrowserDropsLeaveTheSharedJar) {
    const struct {
        const char* name;
        const char* cookieName;
        QString domain;
        bool httpOnly;
    } cases[] = {
        {"domain cookie", "lgc", QStringLiteral(".sim.test"), false},
        {"host-only cookie, HttpOnly", "cookie2", QString(), true},
    };
    web::CookieJar::instance().clear();
    // The profile's store reports changes once a page has run on it.
    TrustingPage page;
    QSignalSpy blank(&page, &QWebEnginePage::loadFinished);
    page.load(QUrl(QStringLiteral("about:blank")));
    ASSERT_TRUE(waitUntil([&] { return !blank.isEmpty(); }, 30000));
    QWebEngineCookieStore* store = sharedWebProfile()->cookieStore();
    const QUrl origin(QStringLiteral("https://login.sim.test/"));
    const std::string request = "https://login.sim.test/member/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QNetworkCookie cookie(c.cookieName, "earlier");
        cookie.setDomain(c.domain);
        cookie.setPath(QStringLiteral("/"));
        cookie.setHttpOnly(c.httpOnly);
        const std::string earlier = std::string(c.cookieName) + "=earlier";
        store->setCookie(cookie, origin);
        ASSERT_TRUE(waitUntil(
            [&] { return web::CookieJar::instance().cookiesFor(request).find(earlier) != std::string::npos; }));
        cookie.setValue("present");
        const std::string piece = std::string(c.cookieName) + "=present";
        store->setCookie(cookie, origin);
        ASSERT_TRUE(
            waitUntil([&] { return web::CookieJar::instance().cookiesFor(request).find(piece) != std::string::npos; }));
        QTest::qWait(200);
        EXPECT_EQ(web::CookieJar::instance().cookiesFor(request), piece);
        store->deleteCookie(cookie, origin);
        EXPECT_TRUE(
            waitUntil([&] { return web::CookieJar::instance().cookiesFor(request).find(piece) == std::string::npos; }));
    }
    web::CookieJar::instance().clear();
}

} // namespace
} // namespace fenwright::ui::testing
