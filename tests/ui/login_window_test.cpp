#include "app/net_settings.h"
#include "app/profile_file.h"
#include "program_fixture.h"
#include "support/sim_fixture.h"
#include "ui/login_window.h"
#include "ui/web_setup.h"
#include "web/cookie_jar.h"
#include "web/net_config.h"

#include <QNetworkCookie>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineView>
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
    EXPECT_EQ(window.pos(), QPoint(50, 50));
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
