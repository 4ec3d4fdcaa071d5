/*
 * Runs every fetch operation against FetchSim's marketsim server under CancelToken and
 * CancelScope. callUnder runs a call on a thread of its own inside a scope for a given token.
 * silentRoute makes a path that never answers, so only a cancel or a wind-down can end that
 * exchange within the test. The tests wait until a request has reached the server before
 * cancelling, so the cancel hits an exchange in flight. Covered are in-flight cancels, tokens
 * cancelled in advance, isolation from other tokens, windDownExchanges and nested scopes.
 */
#include "fetch_sim.h"
#include "web/cancel_scope.h"
#include "web/winhttp_client.h"

#include <functional>
#include <future>
#include <thread>

// Cancel tokens: a cancel ends the exchanges running under it at once with their operation's failure value,
// later requests under it fail without going out, and nothing outside the token is touched.
namespace {

using namespace fenwright::web;

// Far below every deadline used here (60 s and more): a call still running after this was not cancelled.
constexpr std::chrono::seconds kPromptly{5};

struct Operation {
    const char* name;
    // Every operation must give "" on failure, because the tests treat "" as the cancelled result.
    std::function<std::string(const std::string& address)> call; // the body, or "" for a failed send
};

// Each operation with a deadline long enough that only a cancel can end it within the test.
const std::vector<Operation>& operations() {
    // Built once: the five ways a page can be fetched, each with a timeout far beyond kPromptly.
    static const std::vector<Operation> table = {
        {"fetchPage", [](const std::string& a) { return fetchPage({.url = a, .timeoutSeconds = 60}); }},
        {"fetchPageEx", [](const std::string& a) { return fetchPageEx({.url = a, .timeoutSeconds = 90}); }},
        {"fetchPageCom", [](const std::string& a) { return fetchPageCom({.url = a, .timeoutSeconds = 60}); }},
        {"fetchPageComBasic", [](const std::string& a) { return fetchPageComBasic({.url = a, .timeoutSeconds = 60}); }},
        {"WinHttpClient",
         [](const std::string& a) {
             WinHttpClient client;
             client.open("GET", a);
             client.setTimeouts(60000);
             // On a successful send the answer carries a prefix, so even an empty body gives a
             // non-empty result, and "" means only a failed send.
             return client.send("") ? "answered: " + client.responseText() : std::string();
         }},
    };
    return table;
}

class ConcurrentCancelToken : public FetchSim {
protected:
    // Waits until `count` requests to path have arrived; false after a generous limit.
    bool waitForRequests(const std::string& path, std::size_t count) {
        // Polls every 2 ms for up to 20 s, counting the requests the server has recorded for the
        // path.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (requestsTo(path).size() < count) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Runs call under token on a thread of its own.
    static std::future<std::string> callUnder(const CancelToken& token, std::function<std::string()> call) {
        // std::launch::async forces a new thread, so the test thread stays free to cancel. The
        // token and call are captured by value, and the scope is created inside the task, so it is
        // in force while the call runs.
        return std::async(std::launch::async, [token, call = std::move(call)] {
            const CancelScope scope(token);
            return call();
        });
    }
    void silentRoute(const std::string& path) {
        marketsim::CannedResponse silent;
        // A route that never answers keeps the exchange open until it is cancelled or wound down.
        silent.neverAnswer = true;
        canned("item.sim.test", path, silent);
    }
};

TEST_F(ConcurrentCancelToken, ACancelEndsTheExchangeInFlightWithTheFailureValue) {
    silentRoute("/hang");
    // Each of the five operations runs over both http and https, ten runs in all.
    for (const bool https : {false, true}) {
        for (const Operation& operation : operations()) {
            SCOPED_TRACE(std::string(operation.name) + (https ? " over https" : " over http"));
            // Clearing the request log makes waitForRequests count only this run's request.
            server().clearRequests();
            const CancelToken token;
            const std::string address = url("item.sim.test", "/hang", https);
            std::future<std::string> body = callUnder(token, [&] { return operation.call(address); });
            // The cancel comes only after the request has reached the server, so it ends an
            // exchange in flight rather than one not yet sent.
            ASSERT_TRUE(waitForRequests("/hang", 1));
            token.cancel();
            ASSERT_EQ(body.wait_for(kPromptly), std::future_status::ready) << "the cancel did not end the wait";
            // fetchPage's time-out text would pass for a page; a cancelled exchange gives the empty failure value
            EXPECT_EQ(body.get(), "");
            EXPECT_TRUE(exchangesWoundDown());
        }
    }
}

TEST_F(ConcurrentCancelToken, RequestsUnderACancelledTokenFailWithoutGoingOut) {
    canned("item.sim.test", "/page", body("page"));
    const CancelToken token;
    token.cancel();
    for (const Operation& operation : operations()) {
        SCOPED_TRACE(operation.name);
        const std::string address = url("item.sim.test", "/page");
        // The same request is made first outside any scope, which shows that the route answers.
        EXPECT_NE(operation.call(address), "") << "outside the scope the request is answered";
        // The scope starts after the unscoped call and lasts to the end of the iteration, so only
        // the second call runs under the cancelled token.
        const CancelScope scope(token);
        EXPECT_EQ(operation.call(address), "");
    }
    // Five operations give exactly five requests, so none of the scoped calls reached the server.
    EXPECT_EQ(requestsTo("/page").size(), operations().size()) << "only the unscoped requests went out";
}

TEST_F(ConcurrentCancelToken, ACancelLeavesOtherTokensAndUnscopedRequestsAlone) {
    silentRoute("/hang");
    marketsim::CannedResponse slow = body("slow answer");
    // The 500 ms delay keeps both slow exchanges open while the cancel happens.
    slow.delay = std::chrono::milliseconds(500);
    canned("item.sim.test", "/slow", slow);
    const CancelToken cancelled;
    const CancelToken other;
    std::future<std::string> hanging =
        callUnder(cancelled, [&] { return fetchPage({.url = url("item.sim.test", "/hang")}); });
    std::future<std::string> underOther =
        callUnder(other, [&] { return fetchPage({.url = url("item.sim.test", "/slow")}); });
    std::future<std::string> unscoped =
        std::async(std::launch::async, [&] { return fetchPageEx({.url = url("item.sim.test", "/slow")}); });
    ASSERT_TRUE(waitForRequests("/hang", 1));
    // Two requests reach /slow: one under the other token and one without a scope.
    ASSERT_TRUE(waitForRequests("/slow", 2));
    cancelled.cancel();
    ASSERT_EQ(hanging.wait_for(kPromptly), std::future_status::ready);
    EXPECT_EQ(hanging.get(), "");
    // Both slow exchanges still get their answer after the cancel.
    EXPECT_EQ(underOther.get(), "slow answer");
    EXPECT_EQ(unscoped.get(), "slow answer");
    EXPECT_FALSE(other.isCancelled());
    EXPECT_TRUE(exchangesWoundDown());
}

// No token is involved: windDownExchanges must abort both hung exchanges, one over http and one
// over https, within kPromptly and leave none alive.
TEST_F(ConcurrentCancelToken, WindingDownAbortsEveryExchangeAndLeavesNoThread) {
    silentRoute("/hang");
    std::future<std::string> page =
        std::async(std::launch::async, [&] { return fetchPage({.url = url("item.sim.test", "/hang")}); });
    std::future<std::string> pageEx =
        std::async(std::launch::async, [&] { return fetchPageEx({.url = url("item.sim.test", "/hang", true)}); });
    ASSERT_TRUE(waitForRequests("/hang", 2));
    EXPECT_TRUE(windDownExchanges(kPromptly));
    EXPECT_EQ(liveExchangeCount(), 0);
    ASSERT_EQ(page.wait_for(kPromptly), std::future_status::ready);
    EXPECT_EQ(page.get(), "");
    EXPECT_EQ(pageEx.get(), "");
    canned("item.sim.test", "/page", body("page"));
    // After the wind-down a new request is answered normally.
    EXPECT_EQ(fetchPage({.url = url("item.sim.test", "/page")}), "page") << "requests work again afterwards";
}

class CancelScopeNesting : public ConcurrentCancelToken {};

// Only the innermost scope counts: outer cancelled gives "", inner fresh gives "page", back in
// outer gives "", and outside all scopes gives "page".
TEST_F(CancelScopeNesting, TheInnermostScopeCountsAndLeavingItRestoresTheOuter) {
    canned("item.sim.test", "/page", body("page"));
    const std::string address = url("item.sim.test", "/page");
    const CancelToken cancelled;
    cancelled.cancel();
    {
        const CancelScope outer(cancelled);
        EXPECT_EQ(fetchPage({.url = address}), "");
        {
            // Braces are needed here, because with parentheses the line would declare a function
            // instead of a scope object.
            const CancelScope inner{CancelToken()};
            EXPECT_EQ(fetchPage({.url = address}), "page");
        }
        EXPECT_EQ(fetchPage({.url = address}), "");
    }
    EXPECT_EQ(fetchPage({.url = address}), "page");
}

} // namespace
