#include "fetch_sim.h"
#include "web/awaiting_work.h"

#include <stdexcept>

// Work a thread does while its request's answer is on its way: run once the request is out, once only, and in any
// case by the time finish() returns.
namespace {

using namespace fenwright::web;

class AwaitingWorkFetch : public FetchSim {
protected:
    void SetUp() override {
        FetchSim::SetUp();
        marketsim::CannedResponse slow = body("late");
        slow.delay = std::chrono::milliseconds(300);
        canned("item.sim.test", "/slow", slow);
        canned("item.sim.test", "/hop", marketsim::redirectTo("/slow"));
        canned("item.sim.test", "/inner", body("inner"));
    }
    // Whether the simulator has received a request to path within a few seconds.
    bool requested(const std::string& path) {
        for (int wait = 0; wait < 1000; ++wait) {
            if (!requestsTo(path).empty()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

TEST_F(AwaitingWorkFetch, RunsWhileTheAnswerIsAwaitedOnlyOnceTheRequestIsOut) {
    for (const bool https : {false, true}) {
        SCOPED_TRACE(https ? "https" : "http");
        server().clearRequests();
        int runs = 0;
        bool sentFirst = false;
        AwaitingWork work([&] {
            ++runs;
            // this thread sends nothing while the work runs, so the request must be out already
            sentFirst = requested("/slow");
        });
        EXPECT_EQ(fetchPage({.url = url("item.sim.test", "/slow", https)}), "late");
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(sentFirst);
        work.finish();
        EXPECT_EQ(runs, 1);
    }
}

TEST_F(AwaitingWorkFetch, ARedirectedFetchRunsItOnceAndARequestInsideTheWorkDoesNotRunItAgain) {
    int runs = 0;
    std::string inner;
    AwaitingWork work([&] {
        ++runs;
        inner = fetchPage({.url = url("item.sim.test", "/inner")});
    });
    EXPECT_EQ(fetchPage({.url = url("item.sim.test", "/hop")}), "late");
    work.finish();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(inner, "inner");
    EXPECT_EQ(requestsTo("/slow").size(), 1u);
}

TEST_F(AwaitingWorkFetch, ARequestThatNeverGoesOutLeavesTheWorkToFinish) {
    int runs = 0;
    AwaitingWork work([&] { ++runs; });
    const FetchResult refused = fetchPageResult({.url = "http://127.0.0.1:" + std::to_string(refusingPort()) + "/"});
    EXPECT_EQ(refused.failure, FetchFailure::Refused);
    EXPECT_EQ(runs, 0);
    work.finish();
    EXPECT_EQ(runs, 1);
}

TEST_F(AwaitingWorkFetch, WhatTheWorkThrowsComesOutOfFinishAndTheAnswerStillArrives) {
    AwaitingWork work([] { throw std::runtime_error("work failed"); });
    EXPECT_EQ(fetchPage({.url = url("item.sim.test", "/slow")}), "late");
    EXPECT_THROW(work.finish(), std::runtime_error);
    // thrown once: a second finish has nothing left to run or pass on
    EXPECT_NO_THROW(work.finish());
}

} // namespace
