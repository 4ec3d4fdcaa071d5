#include "collect/item_queue.h"

#include <algorithm>
#include <utility>

namespace fenwright::collect {

using Lock = std::lock_guard<std::mutex>;

ItemQueue::ItemQueue(int total, std::vector<bool> collectedBefore)
    : m_total(total), m_hasRow(std::move(collectedBefore)) {
    m_hasRow.resize(static_cast<std::size_t>(std::max(0, total)), false);
    m_succeeded = static_cast<int>(std::count(m_hasRow.begin(), m_hasRow.end(), true));
}

std::optional<ItemQueue::Claim> ItemQueue::claim() {
    Lock lock(m_mutex);
    while (!m_sealed) {
        int n = 0;
        if (!m_block.retries.empty()) {
            n = m_block.retries.front();
            m_block.retries.pop_front();
        } else if (m_started < m_total) {
            n = ++m_started;
        } else {
            return std::nullopt;
        }
        // an item whose row came from an earlier run is not collected again
        if (!m_hasRow[static_cast<std::size_t>(n - 1)]) {
            return Claim{n, m_block.epoch};
        }
    }
    return std::nullopt;
}

bool ItemQueue::recordRow(int itemNumber) {
    Lock lock(m_mutex);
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

void ItemQueue::recordFailure() {
    Lock lock(m_mutex);
    if (!m_sealed) {
        ++m_failed;
    }
}

bool ItemQueue::seal() {
    Lock lock(m_mutex);
    return !std::exchange(m_sealed, true);
}

bool ItemQueue::isSealed() const {
    Lock lock(m_mutex);
    return m_sealed;
}

bool ItemQueue::workerLeft() {
    Lock lock(m_mutex);
    constexpr int kWorkers = 2;
    if (++m_workersLeft < kWorkers || m_sealed) {
        return false;
    }
    m_sealed = true;
    return true;
}

ItemQueue::Counts ItemQueue::counts() const {
    Lock lock(m_mutex);
    return {m_total, m_succeeded, m_failed};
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

ItemQueue::BlockStep ItemQueue::noteOutcome(int itemNumber, int startEpoch, bool succeeded, BlockSign sign,
                                            bool answered, bool quick, int blockFailures) {
    Lock lock(m_mutex);
    BlockState& block = m_block;
    BlockStep step;
    if (succeeded) {
        block.quickFailures = 0;
        block.quickRun.clear();
        if (block.active && !block.handling && startEpoch == block.epoch) {
            block.active = false;
            block.waits = 0;
            step.recovered = true;
        }
        return step;
    }
    if (sign == BlockSign::None) {
        if (!quick || !answered) {
            // a slow failure (a time-out, a server that is down) breaks the run: that is no block
            block.quickFailures = 0;
            block.quickRun.clear();
            return step;
        }
        block.quickRun.push_back(itemNumber);
        if (++block.quickFailures < std::max(1, blockFailures)) {
            return step;
        }
        sign = BlockSign::FastFailures;
    } else {
        block.quickRun.push_back(itemNumber);
    }
    block.retries.insert(block.retries.end(), block.quickRun.begin(), block.quickRun.end());
    block.quickRun.clear();
    block.quickFailures = 0;
    if (block.handling || m_sealed) {
        return step; // the other worker is dealing with it
    }
    block.handling = true;
    step.handle = sign;
    return step;
}

ItemQueue::BlockPause ItemQueue::beginBlockPause() {
    Lock lock(m_mutex);
    BlockPause pause{!m_block.active, m_block.waits};
    m_block.active = true;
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
