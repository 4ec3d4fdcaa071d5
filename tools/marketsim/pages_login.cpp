#include "marketsim/pages.h"
#include "marketsim/router.h"

namespace marketsim {
namespace {

// A login page that logs the visitor in at once: it only sets the session cookies for every sim.test host.
CannedResponse loginPage(const PageRequest&) {
    CannedResponse response = htmlPage("<html><head><meta charset=\"gbk\"><title>登录</title></head><body>"
                                       "<form method=\"post\" action=\"/member/login.jhtml\">"
                                       "<input name=\"TPL_username\"><input name=\"TPL_password\" type=\"password\">"
                                       "<button type=\"submit\">登录</button></form></body></html>");
    response.headers.emplace_back("Set-Cookie", "_tb_token_=simtoken42; Domain=.sim.test; Path=/");
    response.headers.emplace_back("Set-Cookie", "cookie2=simsession7; Domain=.sim.test; Path=/; HttpOnly");
    response.headers.emplace_back("Set-Cookie", "lgc=simbuyer; Domain=.sim.test; Path=/");
    return response;
}

} // namespace

void registerLoginPages(Router& router) {
    router.add("login", "/", loginPage);
}

} // namespace marketsim
