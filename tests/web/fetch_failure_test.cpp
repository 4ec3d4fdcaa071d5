/*
 * Drives each fetch operation against broken answers and bad input: silence, an early close, a cut
 * body, a refused port, bad addresses and unknown verbs. Each must give its failure value within
 * its deadline; that value is the timeout text for fetchPage on silence and an empty string
 * otherwise. After the waiting cases, exchangesWoundDown from FetchSim checks that no exchange
 * thread outlives a failed request. The last two tests cover how the body is converted and when
 * the wait hook is called.
 */
#include "fetch_sim.h"

// Bad input and broken servers: every operation gives its failure value within its deadline.
namespace {

using namespace fenwright::web;
using Clock = std::chrono::steady_clock;

// Adds nothing to FetchSim, whose SetUp gives each test the simulator's CA and an emptied cookie
// jar.
class FetchFailure : public FetchSim {};

TEST_F(FetchFailure, ASilentServerEndsInTheTimeoutTextAndLeavesNoExchangeRunning) {
    marketsim::CannedResponse silent;
    silent.neverAnswer = true;
    canned("item.sim.test", "/silent", silent);
    const auto start = Clock::now();
    // returnedHeaders starts as an empty string so the check below can see that the timeout wrote
    // nothing into it.
    HttpRequest page{.url = url("item.sim.test", "/silent"), .timeoutSeconds = 2, .returnedHeaders = std::string()};
    EXPECT_EQ(fetchPage(page), kTimeoutText);
    const auto waited = Clock::now() - start;
    // the wait ends at the deadline, not up to a whole further limit after it
    EXPECT_GE(waited, std::chrono::milliseconds(2000));
    // A whole further limit would put the end at 2000 + 2000 = 4000 ms, so 3500 ms allows for
    // scheduling but not for a second wait.
    EXPECT_LT(waited, std::chrono::milliseconds(3500));
    EXPECT_EQ(page.returnedHeaders, "") << "no output after a timeout";
    EXPECT_TRUE(exchangesWoundDown());

    // On the same silence, fetchPageEx gives an empty string rather than kTimeoutText, here with a
    // 1 second deadline.
    EXPECT_EQ(fetchPageEx({.url = url("item.sim.test", "/silent"), .timeoutSeconds = 1}), "");
    EXPECT_TRUE(exchangesWoundDown());
}

TEST_F(FetchFailure, BrokenExchangesGiveAnEmptyBody) {
    marketsim::CannedResponse closing;
    closing.closeWithoutAnswer = true;
    canned("item.sim.test", "/close", closing);
    marketsim::CannedResponse cut = body(std::string(10000, 'x'));
    cut.truncateBody = true;
    canned("item.sim.test", "/cut", cut);
    // An address on refusingPort() stands for the refused-connection case in the table below.
    const std::string refused = "http://127.0.0.1:" + std::to_string(refusingPort()) + "/";
    struct Case {
        const char* name;
        std::string address;
    };
    // 99999999 is beyond 65535, the largest TCP port, so that address cannot name a real endpoint.
    const std::vector<Case> cases = {
        {"closed without an answer", url("item.sim.test", "/close")},
        {"body cut short", url("item.sim.test", "/cut")},
        {"refused connection", refused},
        {"malformed address", "http://item.sim.test:99999999/"},
        {"not http", "ftp://item.sim.test/"},
    };
    // Every case goes through all four operations, and SCOPED_TRACE labels any failed check with
    // the case name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fetchPage({.url = c.address, .timeoutSeconds = 5}), "");
        EXPECT_EQ(fetchPageEx({.url = c.address, .timeoutSeconds = 5}), "");
        EXPECT_EQ(fetchPageCom({.url = c.address, .timeoutSeconds = 5}), "");
        EXPECT_EQ(fetchPageComBasic({.url = c.address, .timeoutSeconds = 5}), "");
    }
    EXPECT_TRUE(exchangesWoundDown());
}

TEST_F(FetchFailure, BlankAddressesAndUnknownVerbsSendNothing) {
    // Each blank is copied by value so page.url can be compared with it after the call; an address
    // made only of spaces counts as blank.
    for (const std::string blank : {"", "   ", " \xA1\xA1 "}) {
        HttpRequest page{.url = blank};
        EXPECT_EQ(fetchPage(page), "");
        EXPECT_EQ(page.url, blank) << "a blank address is left as it was";
    }
    canned("item.sim.test", "/verb", body("answer"));
    // PUT and DELETE are refused even when post data is given, and the empty request list shows
    // nothing reached the simulator.
    EXPECT_EQ(fetchPageEx({.url = url("item.sim.test", "/verb"), .method = "PUT"}), "");
    EXPECT_EQ(fetchPageEx({.url = url("item.sim.test", "/verb"), .method = "DELETE", .postData = "x"}), "");
    EXPECT_TRUE(server().requests().empty());
    // This request comes after the empty-list check because it adds a recorded request.
    EXPECT_EQ(fetchPageEx({.url = url("item.sim.test", "/verb"), .method = ""}), "answer") << "empty means GET";
}

TEST_F(FetchFailure, AComTimeoutEndsASilentExchange) {
    marketsim::CannedResponse silent;
    silent.neverAnswer = true;
    canned("item.sim.test", "/silent", silent);
    const auto start = Clock::now();
    // The 5 second bound shows that the 2 second Com deadline ends the call, not the server's
    // silence.
    EXPECT_EQ(fetchPageCom({.url = url("item.sim.test", "/silent"), .timeoutSeconds = 2}), "");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

TEST_F(FetchFailure, ConversionsOfTheBody) {
    canned("mdetail.sim.test", "/utf8", body(utf8(u8"{\"title\":\"宝贝\"}")));
    const std::string address = url("mdetail.sim.test", "/utf8");
    // Utf8ToGbk re-encodes the UTF-8 body into the plain GBK literal, while Raw returns the UTF-8
    // bytes unchanged.
    EXPECT_EQ(fetchPage({.url = address, .conversion = BodyConversion::Utf8ToGbk}), "{\"title\":\"宝贝\"}");
    EXPECT_EQ(fetchPage({.url = address, .conversion = BodyConversion::Raw}), utf8(u8"{\"title\":\"宝贝\"}"));
    canned("mdetail.sim.test", "/zero", body(std::string("ab\0cd", 5)));
    // With Utf8ToGbk the body ends at the embedded zero byte, giving "ab"; with no conversion all
    // five bytes come back, zero included.
    EXPECT_EQ(fetchPage({.url = url("mdetail.sim.test", "/zero"), .conversion = BodyConversion::Utf8ToGbk}), "ab");
    EXPECT_EQ(fetchPage({.url = url("mdetail.sim.test", "/zero")}), std::string("ab\0cd", 5));
}

TEST_F(FetchFailure, TheWaitHookRunsOnlyWhereAsked) {
    marketsim::CannedResponse slow = body("slow");
    // The 300 ms delay keeps the wait loop running long enough to call the hook several times.
    slow.delay = std::chrono::milliseconds(300);
    canned("item.sim.test", "/slow", slow);
    int calls = 0;
    setWaitHook([&calls] { ++calls; });
    EXPECT_EQ(fetchPageEx({.url = url("item.sim.test", "/slow")}), "slow");
    // Without pumpMessages, fetchPageEx never calls the hook.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(fetchPageEx({.url = url("item.sim.test", "/slow"), .pumpMessages = true}), "slow");
    EXPECT_GT(calls, 5);
    calls = 0;
    // fetchPage calls the hook by itself once the thread is marked as the UI thread; the mark and
    // the hook are both cleared afterwards so later tests do not inherit them.
    markUiThread();
    EXPECT_EQ(fetchPage({.url = url("item.sim.test", "/slow")}), "slow");
    markUiThread(false);
    setWaitHook({});
    EXPECT_GT(calls, 5);
}

} // namespace
