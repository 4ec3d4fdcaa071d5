#pragma once

#include <memory>

// A cancellation shared by whoever holds a copy: cancel() aborts every exchange running under it at once, and
// every later request made under it fails at once with its operation's failure value. Requests run under a
// token inside a CancelScope on their thread.
namespace fenwright::web {

class ExchangeSet;

class CancelToken {
public:
    CancelToken();

    // Aborts the exchanges running under this token (their callers return within milliseconds) and refuses
    // every later one. Safe from any thread, any number of times.
    void cancel() const;
    bool isCancelled() const;

private:
    friend class CancelScope;
    std::shared_ptr<ExchangeSet> m_exchanges;
};

} // namespace fenwright::web
