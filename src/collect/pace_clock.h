#pragma once

#include "collect/job_control.h"

#include <random>

namespace fenwright::collect {

// A worker's pause between items, so the marketplace sees a steady visitor rather than a burst: the set pause
// give or take a quarter, drawn anew for every gap. Only after an item that was fetched, and none with pace 0.
class PaceClock {
public:
    PaceClock(int paceMs, int workerIndex);
    // Pauses when an item was fetched since the last pause; false when a stop came meanwhile.
    bool waitBeforeNext(JobControl& control);
    void itemFetched() { m_pending = true; }
    // The pause before the next item: paceMs ± 25 %.
    std::chrono::milliseconds nextPause();

private:
    int m_paceMs;
    bool m_pending = false;
    std::minstd_rand m_random;
};

} // namespace fenwright::collect
