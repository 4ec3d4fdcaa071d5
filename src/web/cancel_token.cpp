/*
 * Every copy of a token shares one ExchangeSet, so cancelling through any copy reaches work
 * started under all of them.
 */
#include "web/cancel_token.h"

#include "web/exchange_set.h"

namespace fenwright::web {

CancelToken::CancelToken() : m_exchanges(std::make_shared<ExchangeSet>()) {}

void CancelToken::cancel() const {
    m_exchanges->cancel();
}

bool CancelToken::isCancelled() const {
    return m_exchanges->isCancelled();
}

} // namespace fenwright::web
