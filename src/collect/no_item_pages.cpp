#include "collect/no_item_pages.h"

#include <algorithm>
#include <utility>

namespace fenwright::collect {

SuspectStep SuspectTracker::note(int item, PageSpan page, ItemEnd end, BlockSign sign, int quickLimit) {
    switch (end) {
    case ItemEnd::Read:
        return onRead(page);
    case ItemEnd::Signed:
        return blockOf(item, page, sign);
    case ItemEnd::SlowFailure: {
        // a time-out or a server that is down is no block, and says nothing of the pages before it
        SuspectStep step;
        step.failed = std::exchange(m_held, {});
        m_quickRun.clear();
        m_lastRead = false;
        return step;
    }
    case ItemEnd::NoItem:
        return onNoItem(item, page, quickLimit);
    case ItemEnd::QuickFailure:
        return m_held.empty() ? quickFailure(item, page, quickLimit) : blockOf(item, page, BlockSign::NoItem);
    }
    return {};
}

SuspectStep SuspectTracker::onRead(PageSpan page) {
    SuspectStep step;
    // a page asked for before the page without item, or the block's, was answered crossed it on the way
    if ((!m_held.empty() && page.asked < m_heldAnswered) || (m_inBlock && page.asked < m_blockAnswered)) {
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

SuspectStep SuspectTracker::onNoItem(int item, PageSpan page, int quickLimit) {
    if (m_retried.count(item) != 0 && !m_inBlock) {
        return {}; // tried again once access was back: the item is gone, not blocked
    }
    // two workers finish in any order: a quick failure just before it counts as much as one just after
    if (!m_held.empty() || (m_runAfterRead && !m_quickRun.empty())) {
        return blockOf(item, page, BlockSign::NoItem);
    }
    if (!m_lastRead && !m_inBlock) {
        return quickFailure(item, page, quickLimit); // nothing was read before it: one quick failure among others
    }
    SuspectStep step;
    m_held.push_back(item);
    m_heldAnswered = page.answered;
    m_heldInBlock = m_inBlock;
    m_lastRead = false;
    step.held = true;
    return step;
}

SuspectStep SuspectTracker::quickFailure(int item, PageSpan page, int quickLimit) {
    m_runAfterRead = m_quickRun.empty() ? m_lastRead : m_runAfterRead;
    m_lastRead = false;
    m_quickRun.push_back(item);
    if (static_cast<int>(m_quickRun.size()) < std::max(1, quickLimit)) {
        return {};
    }
    return blockOf(0, page, BlockSign::FastFailures); // the item is in the run already
}

SuspectStep SuspectTracker::blockOf(int item, PageSpan page, BlockSign sign) {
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
    m_blockAnswered = std::max(m_blockAnswered, page.answered);
    return step;
}

std::vector<int> SuspectTracker::releaseHeld() {
    return std::exchange(m_held, {});
}

int SuspectTracker::heldCount() const {
    return static_cast<int>(m_held.size());
}

} // namespace fenwright::collect
