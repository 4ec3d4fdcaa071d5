/*
 * Spaces a worker's fetches: itemFetched arms one pause, and waitBeforeNext spends it through the
 * job control's sleep. Each worker's generator is seeded from the clock plus its index, so workers
 * draw different pauses.
 */
#include "collect/pace_clock.h"

#include <chrono>

namespace fenwright::collect {

PaceClock::PaceClock(int paceMs, int workerIndex)
    : m_paceMs(paceMs), m_random(static_cast<std::minstd_rand::result_type>(
                            std::chrono::steady_clock::now().time_since_epoch().count() + workerIndex)) {}

std::chrono::milliseconds PaceClock::nextPause() {
    // With paceMs 1000 the jitter is 250, so each pause falls between 750 and 1250 ms.
    const int jitter = m_paceMs / 4;
    std::uniform_int_distribution<int> spread(-jitter, jitter);
    return std::chrono::milliseconds(m_paceMs + spread(m_random));
}

bool PaceClock::waitBeforeNext(JobControl& control) {
    if (m_paceMs <= 0 || !m_pending) {
        return true;
    }
    m_pending = false;
    return control.sleepFor(nextPause());
}

} // namespace fenwright::collect
