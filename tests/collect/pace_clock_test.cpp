/*
 * Tests PaceClock: nextPause varies around the pace within a quarter of it, and waitBeforeNext
 * pauses only after itemFetched. A stop requested on the shared JobControl during that pause ends
 * the wait with false.
 */
#include "collect/pace_clock.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace fenwright::collect {
namespace {

using std::chrono::milliseconds;

TEST(PaceClock, PausesStayWithinAQuarterOfThePace) {
    for (const int pace : {4, 400, 10000}) {
        PaceClock clock(pace, 1);
        milliseconds shortest = milliseconds::max();
        milliseconds longest = milliseconds::min();
        for (int i = 0; i < 2000; ++i) {
            const milliseconds pause = clock.nextPause();
            shortest = std::min(shortest, pause);
            longest = std::max(longest, pause);
        }
        // Integer division sets the bounds: pace 4 allows 3 to 5, and pace 400 allows 300 to 500.
        EXPECT_GE(shortest.count(), pace - pace / 4) << pace;
        EXPECT_LE(longest.count(), pace + pace / 4) << pace;
        EXPECT_LT(shortest, longest) << pace << ": the pauses vary";
    }
}

// Only a fetched item is followed by a pause; a stop ends the pause.
TEST(ConcurrentPaceClock, PausesOnlyAfterAFetchedItemAndEndsAtAStop) {
    JobControl control;
    // A pace of 0 never waits, even after a fetched item.
    PaceClock off(0, 1);
    off.itemFetched();
    EXPECT_TRUE(off.waitBeforeNext(control));

    PaceClock clock(400, 1);
    auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(clock.waitBeforeNext(control)) << "nothing fetched yet: no pause";
    clock.itemFetched();
    started = std::chrono::steady_clock::now();
    EXPECT_TRUE(clock.waitBeforeNext(control));
    // 300 ms is the shortest allowed pause for a pace of 400.
    EXPECT_GE(std::chrono::steady_clock::now() - started, milliseconds(300));

    clock.itemFetched();
    std::thread stopper([&control] {
        std::this_thread::sleep_for(milliseconds(50));
        control.requestStop();
    });
    // A one-hour pace; the stop arriving after about 50 ms must end the wait early.
    PaceClock slow(3600000, 2);
    slow.itemFetched();
    EXPECT_FALSE(slow.waitBeforeNext(control)) << "a stop during the pause ends it";
    stopper.join();
}

} // namespace
} // namespace fenwright::collect
