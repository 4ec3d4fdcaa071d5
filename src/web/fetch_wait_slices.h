#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The wait of a request caller: plain, or in short slices with the wait hook between them.
namespace fenwright::web {

// The wait hook as set now; empty pointer when none is set.
std::shared_ptr<const std::function<void()>> currentWaitHook();

inline constexpr std::chrono::milliseconds kWaitSlice{10};

// Waits until ready() holds or the deadline passes (never past it); with runHook and a hook set, the hook runs
// between slices with the lock released. Returns ready().
template <typename Ready>
bool waitInSlices(std::unique_lock<std::mutex>& lock, std::condition_variable& signal, Ready ready,
                  std::optional<std::chrono::steady_clock::time_point> deadline, bool runHook) {
    const std::shared_ptr<const std::function<void()>> hook = runHook ? currentWaitHook() : nullptr;
    if (!hook) {
        if (!deadline) {
            signal.wait(lock, ready);
            return true;
        }
        return signal.wait_until(lock, *deadline, ready);
    }
    while (!ready()) {
        auto sliceEnd = std::chrono::steady_clock::now() + kWaitSlice;
        if (deadline) {
            if (std::chrono::steady_clock::now() >= *deadline) {
                return false;
            }
            sliceEnd = std::min(sliceEnd, *deadline);
        }
        if (signal.wait_until(lock, sliceEnd, ready)) {
            return true;
        }
        lock.unlock();
        (*hook)();
        lock.lock();
    }
    return true;
}

} // namespace fenwright::web
