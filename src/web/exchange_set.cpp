#include "web/exchange_set.h"

#include "web/exchange_state.h"

namespace fenwright::web {

bool ExchangeSet::add(const std::shared_ptr<ExchangeState>& exchange) {
    std::lock_guard lock(m_mutex);
    if (m_cancelled) {
        return false;
    }
    m_members.push_back(exchange);
    return true;
}

void ExchangeSet::remove(const ExchangeState* exchange) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_members, [exchange](const auto& member) { return member.get() == exchange; });
}

void ExchangeSet::cancel() {
    std::vector<std::shared_ptr<ExchangeState>> members;
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        members.swap(m_members);
    }
    // aborted outside the set's lock: an ending exchange takes its own lock before it leaves the set
    for (const auto& member : members) {
        member->abort(true);
    }
}

bool ExchangeSet::isCancelled() const {
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

} // namespace fenwright::web
