/*
 * Keeps a process-wide wait hook and a per-thread UI mark. The hook sits behind a shared pointer
 * under a mutex, so a waiter takes its own copy and runs it with no lock held while setWaitHook
 * replaces it.
 */
#include "web/fetch_wait.h"

#include "web/fetch_wait_slices.h"

namespace fenwright::web {
namespace {

std::mutex g_hookMutex;
std::shared_ptr<const std::function<void()>> g_hook;
thread_local bool t_isUiThread = false;

} // namespace

void setWaitHook(std::function<void()> hook) {
    // An empty function is stored as a null pointer, so waiters see no hook.
    auto shared = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(shared);
}

std::shared_ptr<const std::function<void()>> currentWaitHook() {
    std::lock_guard lock(g_hookMutex);
    return g_hook;
}

void markUiThread(bool isUiThread) {
    t_isUiThread = isUiThread;
}

bool isUiThread() {
    return t_isUiThread;
}

} // namespace fenwright::web
