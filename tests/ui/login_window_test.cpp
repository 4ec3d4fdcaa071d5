#include "app/net_settings.h"
#include "app/profile_file.h"
#include "program_fixture.h"
#include "support/sim_fixture.h"
#include "ui/login_window.h"
#include "web/cookie_jar.h"
#include "web/net_config.h"

#include <QSignalSpy>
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
    const std::string itemPage = sim.roleUrl("item") + "/item.htm";
    ASSERT_TRUE(waitUntil([&] {
        return web::CookieJar::instance().cookiesFor(itemPage).find("cookie2=simsession7") != std::string::npos;
    }));
    EXPECT_NE(web::CookieJar::instance().cookiesFor(itemPage).find("_tb_token_=simtoken42"), std::string::npos);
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

} // namespace
} // namespace fenwright::ui::testing
