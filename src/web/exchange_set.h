#pragma once

#include <memory>
#include <mutex>
#include <vector>

// The exchanges running under one cancel token, aborted together when it is cancelled.
namespace fenwright::web {

struct ExchangeState;

class ExchangeSet {
public:
    // Joins the exchange to the set; false when the set was cancelled already (the exchange must not start).
    bool add(const std::shared_ptr<ExchangeState>& exchange);
    // The exchange has ended and leaves the set.
    void remove(const ExchangeState* exchange);
    // Aborts every member at once and refuses every later one.
    void cancel();
    bool isCancelled() const;

private:
    mutable std::mutex m_mutex;
    bool m_cancelled = false;
    std::vector<std::shared_ptr<ExchangeState>> m_members;
};

// The set of the innermost CancelScope on the calling thread; empty pointer outside every scope.
std::shared_ptr<ExchangeSet> currentExchangeSet();

} // namespace fenwright::web
