#pragma once

#include "web/cancel_token.h"

#include <memory>

// While a CancelScope lives, every fetchPage, fetchPageEx, fetchPageCom, fetchPageComBasic and WinHttpClient
// request made on its thread runs under its token. Scopes nest; the innermost one counts.
namespace fenwright::web {

class CancelScope {
public:
    explicit CancelScope(const CancelToken& token);
    ~CancelScope();
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

private:
    std::shared_ptr<ExchangeSet> m_previous;
};

} // namespace fenwright::web
