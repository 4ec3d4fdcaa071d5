/*
 * Keeps the innermost scope's exchange set for each thread: building a scope swaps its token's set
 * in, and destroying it puts the previous one back.
 */
#include "web/cancel_scope.h"

#include "web/exchange_set.h"

#include <utility>

namespace fenwright::web {
namespace {

thread_local std::shared_ptr<ExchangeSet> t_current;

} // namespace

CancelScope::CancelScope(const CancelToken& token) : m_previous(std::exchange(t_current, token.m_exchanges)) {}

CancelScope::~CancelScope() {
    t_current = std::move(m_previous);
}

// Null when no scope is alive on this thread.
std::shared_ptr<ExchangeSet> currentExchangeSet() {
    return t_current;
}

} // namespace fenwright::web
