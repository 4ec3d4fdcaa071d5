/*
 * Runs fetchPage and fetchPageEx from several threads against the simulator. It checks that each
 * answer reaches the thread that asked for it, that deadlines end exchanges in flight, and that no
 * exchange is left running afterwards. Every canned answer sets its own cookie, so the shared
 * cookie jar is written from both threads at once.
 */
#include "fetch_sim.h"

#include <atomic>
#include <thread>

// Many exchanges at once through both worker operations and the shared jar.
namespace {

using namespace fenwright::web;

class ConcurrentFetch : public FetchSim {};

TEST_F(ConcurrentFetch, TwoThreadsOfTwoHundredRequestsEachGetTheirOwnAnswers) {
    constexpr int kPaths = 8;
    constexpr int kRequestsPerThread = 200;
    for (int path = 0; path < kPaths; ++path) {
        marketsim::CannedResponse response = body("answer " + std::to_string(path));
        response.headers = {{"Set-Cookie", "visit" + std::to_string(path) + "=1; path=/"}};
        canned("item.sim.test", "/c" + std::to_string(path), response);
    }
    std::vector<std::string> wrong[2];
    auto worker = [&](int thread) {
        for (int index = 0; index < kRequestsPerThread; ++index) {
            // The offset by thread number starts the two threads on different paths. With 8 paths,
            // index 7 of thread 0 and index 6 of thread 1 both ask for /c7.
            const int path = (index + thread) % kPaths;
            const std::string address = url("item.sim.test", "/c" + std::to_string(path));
            const std::string expected = "answer " + std::to_string(path);
            // Even indexes use fetchPage and odd ones use fetchPageEx, so both operations run in
            // each thread.
            const std::string got = index % 2 == 0 ? fetchPage({.url = address, .timeoutSeconds = 30})
                                                   : fetchPageEx({.url = address, .timeoutSeconds = 30});
            if (got != expected) {
                wrong[thread].push_back(address + " gave " + got);
            }
        }
    };
    std::thread first(worker, 0);
    std::thread second(worker, 1);
    first.join();
    second.join();
    EXPECT_TRUE(wrong[0].empty()) << wrong[0].front();
    EXPECT_TRUE(wrong[1].empty()) << wrong[1].front();
    // Two threads of 200 requests each mean the server must log exactly 400.
    EXPECT_EQ(server().requests().size(), 2u * kRequestsPerThread);
    EXPECT_TRUE(exchangesWoundDown());
    // The jar must keep the cookie set by /c7.
    EXPECT_NE(CookieJar::instance().cookiesFor(url("item.sim.test", "/")).find("visit7=1"), std::string::npos);
}

TEST_F(ConcurrentFetch, DeadlinesAbortExchangesInFlight) {
    marketsim::CannedResponse silent;
    // This path never answers, so each call must return kTimeoutText after its one-second
    // deadline.
    silent.neverAnswer = true;
    canned("item.sim.test", "/silent", silent);
    // answers right at the deadline, so completion and abort race each other
    marketsim::CannedResponse late = body("late");
    late.delay = std::chrono::milliseconds(1000);
    canned("item.sim.test", "/late", late);
    std::vector<std::thread> threads;
    std::atomic<int> unexpected{0};
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&, thread] {
            for (int round = 0; round < 2; ++round) {
                const std::string silentBody = fetchPage({.url = url("item.sim.test", "/silent"), .timeoutSeconds = 1});
                unexpected += silentBody == kTimeoutText ? 0 : 1;
                const std::string lateBody =
                    thread % 2 == 0 ? fetchPage({.url = url("item.sim.test", "/late"), .timeoutSeconds = 1})
                                    : fetchPageEx({.url = url("item.sim.test", "/late"), .timeoutSeconds = 1});
                // The late answer may arrive, lose to the deadline, or come back empty; anything
                // else counts as unexpected.
                unexpected += (lateBody == "late" || lateBody == kTimeoutText || lateBody.empty()) ? 0 : 1;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(unexpected, 0);
    EXPECT_TRUE(exchangesWoundDown());
}

} // namespace
