#include "collect/block_suspects.h"

#include <algorithm>
#include <utility>

namespace fenwright::collect {

SuspectStep SuspectTracker::note(int item, int order, ItemEnd end, BlockSign sign, int quickLimit) {
    switch (end) {
    case ItemEnd::Read:
        return onRead(order);
    case ItemEnd::Signed:
        return blockOf(item, order, sign);
    case ItemEnd::SlowFailure: {
        // a time-out or a server that is down is no block, and says nothing of the pages before it
        SuspectStep step;
        step.failed = std::exchange(m_held, {});
        m_quickRun.clear();
        m_lastRead = false;
        return step;
    }
    case ItemEnd::NoItem:
        return onNoItem(item, order, quickLimit);
    case ItemEnd::QuickFailure:
        return m_held.empty() ? quickFailure(item, order, quickLimit) : blockOf(item, order, BlockSign::NoItem);
    }
    return {};
}

SuspectStep SuspectTracker::onRead(int order) {
    SuspectStep step;
    // an item begun before the page without item, or before the block, was read before either
    if ((!m_held.empty() && order < m_heldOrder) || (m_inBlock && order < m_blockOrder)) {
        return step;
    }
    // a page without item just before access came back was most likely the block's: it goes once more
    (m_heldInBlock ? step.retry : step.failed) = std::exchange(m_held, {});
    m_retried.insert(step.retry.begin(), step.retry.end());
    m_quickRun.clear();
    m_lastRead = true;
    m_inBlock = false;
    return step;
}

SuspectStep SuspectTracker::onNoItem(int item, int order, int quickLimit) {
    if (m_retried.count(item) != 0 && !m_inBlock) {
        return {}; // tried again once access was back: the item is gone, not blocked
    }
    // two workers finish in any order: a quick failure just before it counts as much as one just after
    if (!m_held.empty() || (m_runAfterRead && !m_quickRun.empty())) {
        return blockOf(item, order, BlockSign::NoItem);
    }
    if (!m_lastRead && !m_inBlock) {
        return quickFailure(item, order, quickLimit); // nothing was read before it: one quick failure among others
    }
    SuspectStep step;
    m_held.push_back(item);
    m_heldOrder = order;
    m_heldInBlock = m_inBlock;
    m_lastRead = false;
    step.held = true;
    return step;
}

SuspectStep SuspectTracker::quickFailure(int item, int order, int quickLimit) {
    m_runAfterRead = m_quickRun.empty() ? m_lastRead : m_runAfterRead;
    m_lastRead = false;
    m_quickRun.push_back(item);
    if (static_cast<int>(m_quickRun.size()) < std::max(1, quickLimit)) {
        return {};
    }
    return blockOf(0, order, BlockSign::FastFailures); // the item is in the run already
}

SuspectStep SuspectTracker::blockOf(int item, int order, BlockSign sign) {
    SuspectStep step;
    step.block = sign;
    step.retry = std::exchange(m_quickRun, {});
    step.retry.insert(step.retry.end(), m_held.begin(), m_held.end());
    m_held.clear();
    if (item != 0) {
        step.retry.push_back(item);
    }
    m_retried.insert(step.retry.begin(), step.retry.end());
    m_lastRead = false;
    m_inBlock = true;
    m_blockOrder = std::max(m_blockOrder, order);
    return step;
}

std::vector<int> SuspectTracker::releaseHeld() {
    return std::exchange(m_held, {});
}

int SuspectTracker::heldCount() const {
    return static_cast<int>(m_held.size());
}

} // namespace fenwright::collect
