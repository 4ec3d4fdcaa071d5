#pragma once

#include <functional>

// SIGINT and SIGTERM are waited for by one thread of their own, so that a job can end the way "停止" → 否 ends it
// (its journal kept, nothing half written) instead of wherever a worker stood.
namespace fenwright::cli {

// Blocks SIGINT and SIGTERM (call it before any other thread starts: threads inherit the mask) and starts the
// thread that waits for them. A signal while no handler is set ends the process as the signal would have.
void watchStopSignals();
// Ends the waiting thread; before the process ends.
void endStopSignalWatch();

// While it lives, SIGINT and SIGTERM call `onSignal` with the signal's number, on the waiting thread.
class StopSignalHandler {
public:
    explicit StopSignalHandler(std::function<void(int signal)> onSignal);
    ~StopSignalHandler();
    StopSignalHandler(const StopSignalHandler&) = delete;
    StopSignalHandler& operator=(const StopSignalHandler&) = delete;
};

} // namespace fenwright::cli
