/*
 * Tests the mapping from host names to roles, the resolve entries a started server publishes,
 * prefix dispatch in the router, and query decoding in PageRequest. The router tests build a
 * PageRequest by hand around a Catalogue and an empty RecordedRequest, so no server runs there.
 */
#include "marketsim/catalogue.h"
#include "marketsim/roles.h"
#include "marketsim/router.h"
#include "marketsim/server.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(Roles, HostNamesMapToRolesAndShops) {
    struct Case {
        const char* host;
        std::optional<std::string> role;
        int shopIndex;
    };
    // Shop hosts need a positive number without leading zeros right after "shop". Any extra labels
    // after sim.test, or another domain, give no role. Fixed roles report -1; the 0 in rejected
    // cases is never compared.
    const Case cases[] = {
        {"item.sim.test", "item", -1},
        {"mdetail.sim.test", "mobileDetail", -1},
        {"img.sim.test", "imageCdn", -1},
        {"shop12.sim.test", "shop", 12},
        {"shop1.sim.test", "shop", 1},
        {"shop0.sim.test", std::nullopt, 0},
        {"shop01.sim.test", std::nullopt, 0},
        {"shopx.sim.test", std::nullopt, 0},
        {"shop.sim.test", std::nullopt, 0},
        {"shop3.sim.test.example", std::nullopt, 0},
        {"item.sim.test.example", std::nullopt, 0},
        {"example.com", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        const auto role = marketsim::roleOfHost(c.host);
        ASSERT_EQ(role.has_value(), c.role.has_value());
        if (role) {
            EXPECT_EQ(role->role, *c.role);
            EXPECT_EQ(role->shopIndex, c.shopIndex);
        }
    }
}

TEST(Roles, ResolveEntriesNameEveryRoleAndShop) {
    marketsim::Server server;
    server.start();
    const auto entries = server.resolveEntries();
    const std::string suffix = ":" + std::to_string(server.port()) + ":127.0.0.1";
    for (const auto& [role, host] : marketsim::roleHosts()) {
        EXPECT_NE(std::find(entries.begin(), entries.end(), host + suffix), entries.end()) << role;
    }
    for (const auto& shop : server.catalogue().shops()) {
        EXPECT_NE(std::find(entries.begin(), entries.end(), shop.host + suffix), entries.end()) << shop.host;
    }
}

class RouterDispatch : public ::testing::Test {
protected:
    marketsim::CannedResponse dispatch(const std::string& role, const std::string& path) {
        // Filled like the query test below: -1 as the shop index, an empty query and port 8080.
        marketsim::PageRequest page{recorded, catalogue, role, -1, path, "", 8080};
        return router.dispatch(page);
    }
    static marketsim::PageHandler answering(std::string text) {
        return [text](const marketsim::PageRequest&) { return marketsim::htmlPage(text); };
    }

    marketsim::Catalogue catalogue{1};
    marketsim::RecordedRequest recorded;
    marketsim::Router router;
};

TEST_F(RouterDispatch, LongestPrefixOfTheRequestRoleWins) {
    router.add("item", "/", answering("root"));
    router.add("item", "/item.htm", answering("item"));
    router.add("mallItem", "/item.htm", answering("mall"));
    struct Case {
        const char* role;
        const char* path;
        int status;
        const char* body;
    };
    // "/item.html" still hits "/item.htm", since matching is by prefix. Routes added for one role
    // never serve another: mallItem has no "/" fallback and vendor has no routes, so both get 404.
    const Case cases[] = {
        {"item", "/item.htm", 200, "item"},     {"item", "/item.html", 200, "item"},  {"item", "/other", 200, "root"},
        {"mallItem", "/item.htm", 200, "mall"}, {"mallItem", "/other", 404, nullptr}, {"vendor", "/", 404, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.role) + c.path);
        const auto answer = dispatch(c.role, c.path);
        EXPECT_EQ(answer.status, c.status);
        if (c.body) {
            EXPECT_EQ(answer.body, c.body);
        }
    }
}

TEST(PageRequest, QueryParametersAreDecoded) {
    marketsim::Catalogue catalogue(1);
    marketsim::RecordedRequest recorded;
    const marketsim::PageRequest page{
        recorded, catalogue, "item", -1, "/item.htm", "id=42&q=a%20b+c&empty=&flag&data=%7B%22x%22%7D", 80};
    struct Case {
        const char* name;
        const char* value;
    };
    // "%20" and '+' both decode to a space. A name without '=' and an absent name both give "".
    // "i" is a prefix of "id" yet gives "", so names must match whole.
    for (const auto& c : {Case{"id", "42"}, Case{"q", "a b c"}, Case{"empty", ""}, Case{"flag", ""},
                          Case{"data", "{\"x\"}"}, Case{"missing", ""}, Case{"i", ""}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(page.param(c.name), c.value);
    }
    // The port is kept even when it is 80.
    EXPECT_EQ(page.urlOf("item.sim.test"), "http://item.sim.test:80");
}

} // namespace
