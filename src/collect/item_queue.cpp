/*
 * Shared bookkeeping for the two workers of one run, with every member behind one mutex. claim
 * hands out item numbers. noteOutcome passes each item's end to the SuspectTracker and turns its
 * verdict into retries, failures for good, and the choice of which worker handles a block. The
 * handling worker then calls beginBlockPause, countBlockWait for each wait and endBlockHandling.
 * Once seal or the last workerLeft has sealed the run, claims stop and rows and outcomes no longer
 * count.
 */
#include "collect/item_queue.h"

#include <algorithm>
#include <utility>

namespace fenwright::collect {

using Lock = std::lock_guard<std::mutex>;

ItemQueue::ItemQueue(int total, std::vector<bool> collectedBefore)
    : m_total(total), m_hasRow(std::move(collectedBefore)) {
    // Padded or cut to the total; a negative total gives an empty queue.
    m_hasRow.resize(static_cast<std::size_t>(std::max(0, total)), false);
    m_hasFailed.assign(m_hasRow.size(), false);
    // The success count starts with the rows from earlier runs.
    m_succeeded = static_cast<int>(std::count(m_hasRow.begin(), m_hasRow.end(), true));
}

std::optional<ItemQueue::Claim> ItemQueue::claim() {
    Lock lock(m_mutex);
    while (!m_sealed) {
        int n = 0;
        // While a block lasts, new items go before retries; once no new items are left, retries
        // are claimed even during the block.
        const bool newFirst = m_block.active && m_started < m_total;
        if (!m_block.retries.empty() && !newFirst) {
            n = m_block.retries.front();
            m_block.retries.pop_front();
        } else if (m_started < m_total) {
            n = ++m_started;
        } else {
            return std::nullopt;
        }
        // an item whose row came from an earlier run is not collected again
        if (!m_hasRow[static_cast<std::size_t>(n - 1)]) {
            // The current epoch is stored with the claim, so a pause that begins later keeps this
            // item from ending the block.
            return Claim{n, m_block.epoch};
        }
    }
    return std::nullopt;
}

bool ItemQueue::recordRow(int itemNumber) {
    Lock lock(m_mutex);
    // Out-of-range item numbers are refused as well as rows that arrive after sealing.
    if (m_sealed || itemNumber < 1 || itemNumber > m_total) {
        return false;
    }
    const auto index = static_cast<std::size_t>(itemNumber - 1);
    if (!m_hasRow[index]) {
        m_hasRow[index] = true;
        ++m_succeeded;
    }
    return true;
}

bool ItemQueue::seal() {
    Lock lock(m_mutex);
    // std::exchange returns the old flag, so only the first call returns true.
    return !std::exchange(m_sealed, true);
}

bool ItemQueue::isSealed() const {
    Lock lock(m_mutex);
    return m_sealed;
}

bool ItemQueue::workerLeft() {
    Lock lock(m_mutex);
    constexpr int kWorkers = 2;
    // Each call counts; the second one seals the run unless a stop sealed it first.
    if (++m_workersLeft < kWorkers || m_sealed) {
        return false;
    }
    m_sealed = true;
    return true;
}

ItemQueue::Counts ItemQueue::counts() const {
    Lock lock(m_mutex);
    const auto failed = std::count(m_hasFailed.begin(), m_hasFailed.end(), true);
    // Items held by the suspect tracker count as failed until they are told apart from a block.
    return {m_total, m_succeeded, static_cast<int>(failed) + m_block.suspects.heldCount()};
}

std::vector<int> ItemQueue::itemsWithRows() const {
    Lock lock(m_mutex);
    std::vector<int> items;
    items.reserve(static_cast<std::size_t>(m_succeeded));
    for (std::size_t i = 0; i < m_hasRow.size(); ++i) {
        if (m_hasRow[i]) {
            items.push_back(static_cast<int>(i) + 1);
        }
    }
    return items;
}

bool ItemQueue::hasRow(int itemNumber) const {
    Lock lock(m_mutex);
    return itemNumber >= 1 && itemNumber <= m_total && m_hasRow[static_cast<std::size_t>(itemNumber - 1)];
}

ItemQueue::BlockStep ItemQueue::noteOutcome(const Claim& claim, PageSpan page, ItemEnd end, BlockSign sign,
                                            int blockFailures) {
    const int itemNumber = claim.itemNumber;
    Lock lock(m_mutex);
    BlockState& block = m_block;
    BlockStep step;
    if (m_sealed) {
        return step; // nothing counts once the run is sealed
    }
    SuspectStep seen = block.suspects.note(itemNumber, page, end, sign, blockFailures);
    // Recovery needs a read item claimed since the latest pause, while no worker is handling the
    // block.
    if (end == ItemEnd::Read && block.active && !block.handling && claim.blockEpoch == block.epoch) {
        block.active = false;
        block.waits = 0;
        step.recovered = true;
    }
    const bool retried = std::find(seen.retry.begin(), seen.retry.end(), itemNumber) != seen.retry.end();
    for (const int item : seen.retry) {
        // A retried item loses its failed mark, so the counts do not show it twice.
        m_hasFailed[static_cast<std::size_t>(item - 1)] = false; // it has not failed yet
        block.retries.push_back(item);
    }
    for (const int item : seen.failed) {
        m_hasFailed[static_cast<std::size_t>(item - 1)] = true;
    }
    step.failedBefore = std::move(seen.failed);
    // The item fails for good only when it was neither read nor signed, is not held, and was not
    // queued again.
    if (end != ItemEnd::Read && end != ItemEnd::Signed && !seen.held && !retried) {
        m_hasFailed[static_cast<std::size_t>(itemNumber - 1)] = true;
        step.failed = true;
    }
    // The handling flag lets only one worker pause for a block; endBlockHandling clears it.
    if (seen.block == BlockSign::None || block.handling) {
        return step; // no block, or the other worker is dealing with it
    }
    block.handling = true;
    step.handle = seen.block;
    return step;
}

std::vector<int> ItemQueue::releaseHeld() {
    Lock lock(m_mutex);
    std::vector<int> held = m_block.suspects.releaseHeld();
    for (const int item : held) {
        m_hasFailed[static_cast<std::size_t>(item - 1)] = true;
    }
    return held;
}

ItemQueue::BlockPause ItemQueue::beginBlockPause() {
    Lock lock(m_mutex);
    // first is true when no block was active; waits are only reset when an item recovers.
    BlockPause pause{!m_block.active, m_block.waits};
    m_block.active = true;
    // Raising the epoch keeps items claimed before this pause from ending the block.
    ++m_block.epoch;
    return pause;
}

void ItemQueue::countBlockWait() {
    Lock lock(m_mutex);
    ++m_block.waits;
}

void ItemQueue::endBlockHandling() {
    Lock lock(m_mutex);
    m_block.handling = false;
}

} // namespace fenwright::collect
