#include "cli/stop_signals.h"

#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <utility>

namespace fenwright::cli {
namespace {

// Wakes the waiting thread when the program ends; blocked like the two it waits for.
constexpr int kWakeSignal = SIGUSR1;

std::mutex g_mutex;
std::condition_variable g_handled;
std::function<void(int)> g_handler;
bool g_calling = false; // a handler runs: it is not taken away under it
std::thread g_watcher;
bool g_ending = false;

sigset_t watchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, kWakeSignal);
    return set;
}

// Without a handler the signal does what it always did: the process ends, and its status says by which signal.
[[noreturn]] void endAsTheSignalWould(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    std::raise(signal);
    std::_Exit(128 + signal);
}

void watch() {
    const sigset_t set = watchedSignals();
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0) {
            continue;
        }
        std::function<void(int)> handler;
        {
            std::lock_guard lock(g_mutex);
            if (g_ending) {
                return;
            }
            if (signal == kWakeSignal) {
                continue;
            }
            handler = g_handler;
            g_calling = static_cast<bool>(handler);
        }
        if (!handler) {
            endAsTheSignalWould(signal);
        }
        handler(signal);
        {
            std::lock_guard lock(g_mutex);
            g_calling = false;
        }
        g_handled.notify_all();
    }
}

} // namespace

void watchStopSignals() {
    const sigset_t set = watchedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    g_watcher = std::thread(watch);
}

void endStopSignalWatch() {
    if (!g_watcher.joinable()) {
        return;
    }
    {
        std::lock_guard lock(g_mutex);
        g_ending = true;
    }
    pthread_kill(g_watcher.native_handle(), kWakeSignal);
    g_watcher.join();
}

StopSignalHandler::StopSignalHandler(std::function<void(int signal)> onSignal) {
    std::lock_guard lock(g_mutex);
    g_handler = std::move(onSignal);
}

StopSignalHandler::~StopSignalHandler() {
    std::unique_lock lock(g_mutex);
    // what the handler reaches goes away after this
    g_handled.wait(lock, [] { return !g_calling; });
    g_handler = nullptr;
}

} // namespace fenwright::cli
