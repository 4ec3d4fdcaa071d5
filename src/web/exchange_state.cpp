/*
 * Aborting an exchange from any thread: flag and poll wakeup happen under its lock, the caller's
 * wakeup after it.
 */
#include "web/exchange_state.h"

namespace fenwright::web {

void ExchangeState::abort(bool wakeCaller) {
    {
        std::lock_guard lock(mutex);
        aborted = true;
        cancelled = cancelled || wakeCaller;
        if (multi != nullptr) {
            curl_multi_wakeup(multi);
        }
    }
    if (wakeCaller) {
        finished.notify_all();
    }
}

} // namespace fenwright::web
