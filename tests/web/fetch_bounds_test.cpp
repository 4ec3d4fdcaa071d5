#include "fetch_sim.h"
#include "web/cancel_scope.h"
#include "web/cancel_token.h"
#include "web/winhttp_client.h"

#include <functional>
#include <future>

// Hostile answers: a server that trickles bytes, an answer without end, an answer announced too large. Every
// operation ends with its failure within its bounds, whatever the server does.
namespace {

using namespace fenwright::web;
using Clock = std::chrono::steady_clock;

// How one operation reports on an address: its failure kind (WinHttpClient has none: a failed send is Other).
using Operation = std::function<FetchFailure(const std::string& address)>;

struct OperationCase {
    const char* name;
    Operation fetch;
    std::chrono::milliseconds deadline; // the overall deadline the operation's settings give
};

// Each operation with its limits set from `seconds`; 2 gives the short deadlines of the stall and trickle cases.
std::vector<OperationCase> operationsWithDeadlines(int seconds) {
    const auto limit = std::chrono::seconds(seconds);
    const auto shorter = std::chrono::seconds(seconds - 1);
    return {
        {"fetchPage",
         [=](const std::string& address) {
             return fetchPageResult({.url = address, .timeoutSeconds = seconds}).failure;
         },
         limit},
        {"fetchPageEx",
         [=](const std::string& address) {
             return fetchPageExResult({.url = address, .timeoutSeconds = seconds}).failure;
         },
         limit},
        // request objects: connect, send and receive limits of `seconds` each
        {"fetchPageCom",
         [=](const std::string& address) {
             return fetchPageComResult({.url = address, .timeoutSeconds = seconds}).failure;
         },
         3 * limit},
        {"fetchPageComBasic",
         [=](const std::string& address) {
             return fetchPageComBasicResult({.url = address, .timeoutSeconds = seconds - 1}).failure;
         },
         3 * shorter},
        {"WinHttpClient",
         [=](const std::string& address) {
             WinHttpClient client;
             client.open("GET", address);
             client.setTimeouts((seconds - 1) * 1000);
             return client.send("") ? FetchFailure::None : FetchFailure::Other;
         },
         3 * shorter},
    };
}

std::vector<OperationCase> operationsWithShortDeadlines() {
    return operationsWithDeadlines(2);
}

// Runs the operation under a token that a watchdog cancels well past the deadline, so a fault ends the test
// instead of hanging it.
struct Outcome {
    FetchFailure failure = FetchFailure::None;
    std::chrono::milliseconds took{0};
};

Outcome runGuarded(const Operation& fetch, const std::string& address, std::chrono::milliseconds watchdog) {
    const CancelToken token;
    auto running = std::async(std::launch::async, [&] {
        const CancelScope scope(token);
        const auto start = Clock::now();
        const FetchFailure failure = fetch(address);
        return Outcome{failure, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)};
    });
    if (running.wait_for(watchdog) != std::future_status::ready) {
        token.cancel();
    }
    return running.get();
}

class FetchBounds : public FetchSim {};

TEST_F(FetchBounds, ATricklingServerCannotHoldAnyOperationPastItsOverallDeadline) {
    // a few bytes at a time: never idle long enough for a stall limit, and 80 s for the whole answer
    marketsim::CannedResponse trickle = body(std::string(4000, 't'));
    trickle.trickleBytesPerSecond = 50;
    canned("item.sim.test", "/trickle", trickle);
    for (const OperationCase& operation : operationsWithShortDeadlines()) {
        SCOPED_TRACE(operation.name);
        const Outcome outcome =
            runGuarded(operation.fetch, url("item.sim.test", "/trickle"), operation.deadline + std::chrono::seconds(8));
        EXPECT_NE(outcome.failure, FetchFailure::None);
        EXPECT_NE(outcome.failure, FetchFailure::Cancelled) << "only the test's watchdog ended it";
        EXPECT_LT(outcome.took, operation.deadline + std::chrono::milliseconds(1500));
    }
}

TEST_F(FetchBounds, AnAnswerPastTheDefaultBoundIsTooLargeForEveryOperation) {
    marketsim::CannedResponse endless = body("<html>");
    endless.endlessBody = true;
    canned("item.sim.test", "/endless", endless);
    // announced far past the bound: refused from its header, before a body byte
    marketsim::CannedResponse announced = body("short");
    announced.headers = {{"Content-Length", std::to_string(kDefaultMaxBodyBytes + 1)}};
    canned("item.sim.test", "/announced", announced);
    for (const char* path : {"/endless", "/announced"}) {
        // deadlines long enough for 32 MiB to arrive on a loaded machine, so only the bound can end the transfer
        for (const OperationCase& operation : operationsWithDeadlines(60)) {
            SCOPED_TRACE(std::string(operation.name) + " " + path);
            const Outcome outcome =
                runGuarded(operation.fetch, url("item.sim.test", path), operation.deadline + std::chrono::seconds(8));
            EXPECT_EQ(outcome.failure,
                      std::string(operation.name) == "WinHttpClient" ? FetchFailure::Other : FetchFailure::TooLarge);
        }
    }
}

TEST_F(FetchBounds, ARequestsOwnBoundKeepsAnAnswerOfExactlyThatSizeAndRefusesOneByteMore) {
    canned("item.sim.test", "/exact", body(std::string(1000, 'x')));
    canned("item.sim.test", "/over", body(std::string(1001, 'x')));
    marketsim::CannedResponse endless = body("x");
    endless.endlessBody = true;
    canned("item.sim.test", "/endless", endless);
    struct Case {
        const char* path;
        FetchFailure expected;
    };
    for (const Case& answer : {Case{"/exact", FetchFailure::None}, Case{"/over", FetchFailure::TooLarge},
                               Case{"/endless", FetchFailure::TooLarge}}) {
        SCOPED_TRACE(answer.path);
        const std::string address = url("item.sim.test", answer.path);
        const FetchResult page = fetchPageResult({.url = address, .maxBodyBytes = 1000});
        EXPECT_EQ(page.failure, answer.expected);
        EXPECT_EQ(page.body.size(), answer.expected == FetchFailure::None ? 1000u : 0u);
        EXPECT_EQ(page.host, "item.sim.test");
        EXPECT_EQ(fetchPageExResult({.url = address, .maxBodyBytes = 1000}).failure, answer.expected);
        EXPECT_EQ(fetchPageComResult({.url = address, .maxBodyBytes = 1000}).failure, answer.expected);
        EXPECT_EQ(fetchPageComBasicResult({.url = address, .maxBodyBytes = 1000}).failure, answer.expected);
    }
}

} // namespace
