#include "fetch_sim.h"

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
            const int path = (index + thread) % kPaths;
            const std::string address = url("item.sim.test", "/c" + std::to_string(path));
            const std::string expected = "answer " + std::to_string(path);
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
    EXPECT_EQ(server().requests().size(), 2u * kRequestsPerThread);
    EXPECT_TRUE(exchangesWoundDown());
    EXPECT_NE(CookieJar::instance().cookiesFor(url("item.sim.test", "/")).find("visit7=1"), std::string::npos);
}

} // namespace
